#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/TypeInfo.h"

namespace engine {

class Component;
class DataAsset;
class GameObject;
class Object;
template <class T>
class TypeBuilder;

// Every class content can name. Registration is an explicit call (each layer has a
// Register<Layer>Types function); it runs the class's Describe once.
class TypeRegistry {
public:
    // Runs T::Describe the first time; later calls answer the same description. Null (error
    // logged) when another class already has T's content name. Defined in TypeBuilder.h.
    template <class T>
    static const TypeInfo* Register();
    // For classes whose header cannot carry a Describe (engine classes described elsewhere).
    template <class T>
    static const TypeInfo* Register(void (*describe)(TypeBuilder<T>&));

    // Components, data assets and other objects by content name; plain structs have no names here.
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    // The description of the object's own class.
    static const TypeInfo* FindFor(const Object& object);
    static std::vector<const TypeInfo*> Types();

    // Creates a component of the named class on the object (it wakes if the object is active).
    static Component* AddComponent(GameObject& object, std::string_view typeName);
    static std::unique_ptr<DataAsset> CreateDataAsset(std::string_view typeName);

    // Member names an enum can be written with in content.
    using EnumNames = std::vector<std::pair<std::string, int64_t>>;
    static void RegisterEnum(std::type_index type, EnumNames names);
    template <class E>
    static void RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> names) {
        EnumNames list;
        for (auto& [name, value] : names) list.emplace_back(std::string(name), static_cast<int64_t>(value));
        RegisterEnum(typeid(E), std::move(list));
    }
    static const EnumNames* FindEnumNames(std::type_index type);

    // The content name of a registered class, or its C++ name.
    static std::string TypeName(std::type_index type);
    // The C++ class name without namespaces, the default content name.
    static std::string PlainClassName(std::type_index type);

    // Registers the engine's own classes and file loaders if that has not happened yet.
    static void EnsureBuiltins();

private:
    static std::unique_ptr<TypeInfo> NewType(std::type_index type, TypeInfo::Kind kind);
    static const TypeInfo* Add(std::unique_ptr<TypeInfo> info);
};

}  // namespace engine
