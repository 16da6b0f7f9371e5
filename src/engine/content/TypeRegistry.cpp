/*
 * Holds the one table of class descriptions and enum names through which content finds and creates
 * objects. Type lookups first make sure the engine's own types are registered, then search by C++
 * type or by content name. Add is the gate for new descriptions: it settles the name, turns down
 * invalid or taken ones and takes ownership. The creation functions build on Find and check the
 * kind before they downcast.
 */
#include "engine/content/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/DataAsset.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// The vector owns the descriptions and the maps only point at them. Each one sits in its own
// allocation, so those pointers survive the vector growing. The transparent std::less<> lets
// byName be searched with a string_view without building a string.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, TypeRegistry::EnumNames> enums;
    bool builtinsRegistered = false;
};
// Built on first use, so registration does not depend on the order in which static objects are
// initialized.
Registry& R() {
    static Registry r;
    return r;
}

bool IsValidName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string Demangle(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // A name that cannot be demangled is used as it is. The returned buffer comes from malloc,
    // hence the free, which also accepts null.
    std::string out = status == 0 && text ? text : mangled;
    std::free(text);
    return out;
}
}  // namespace

void detail::ReportDescribeError(const TypeInfo& type, std::string_view message) {
    Debug::LogError(fmt::format("Describe of {}: {}.", TypeRegistry::PlainClassName(type.type()), message));
}

void TypeRegistry::EnsureBuiltins() {
    auto& r = R();
    if (r.builtinsRegistered) return;
    // Set before registering, so a lookup made while the engine types register returns at once
    // instead of starting over.
    r.builtinsRegistered = true;
    RegisterEngineTypes();
}

std::unique_ptr<TypeInfo> TypeRegistry::NewType(std::type_index type, TypeInfo::Kind kind) {
    return std::make_unique<TypeInfo>(type, kind);
}

const TypeInfo* TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& r = R();
    // A Describe may have registered this class already, through a base or field of its own.
    if (auto it = r.byType.find(info->type()); it != r.byType.end()) return it->second;
    // The default is filled in here, before the checks below, so it has to pass them too. A
    // template's plain name contains '<' and fails, so such an object type needs a name of its
    // own.
    if (!info->m_named) info->m_name = PlainClassName(info->type());
    // Structs skip both checks because they never enter byName; two of them may share a plain
    // name.
    if (info->kind() != TypeInfo::Kind::Struct) {
        if (!IsValidName(info->name())) {
            Debug::LogError(
                fmt::format("Type {}: content name \"{}\" may only use letters, digits, '_' and '.'.",
                            PlainClassName(info->type()), info->name()));
            return nullptr;
        }
        // Plain names drop the namespace, so a::Door and b::Door would both be "Door". The message
        // shows the full C++ names to tell them apart.
        if (auto it = r.byName.find(info->name()); it != r.byName.end()) {
            Debug::LogError(fmt::format(
                "Type {}: the content name \"{}\" is taken by {}; give one of them a "
                "Name() of its own.",
                Demangle(info->type().name()), info->name(), Demangle(it->second->type().name())));
            return nullptr;
        }
    }
    // Taken before the move below empties info.
    const TypeInfo* added = info.get();
    r.byType.emplace(added->type(), added);
    if (added->kind() != TypeInfo::Kind::Struct) r.byName.emplace(added->name(), added);
    r.types.push_back(std::move(info));
    return added;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    EnsureBuiltins();
    auto& r = R();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    EnsureBuiltins();
    auto& r = R();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

// Looks up the exact runtime class; an undescribed subclass gives null even if its base is
// described.
const TypeInfo* TypeRegistry::FindFor(const Object& object) {
    return Find(std::type_index(typeid(object)));
}

std::vector<const TypeInfo*> TypeRegistry::Types() {
    EnsureBuiltins();
    std::vector<const TypeInfo*> out;
    for (auto& t : R().types) out.push_back(t.get());
    return out;
}

Component* TypeRegistry::AddComponent(GameObject& object, std::string_view typeName) {
    const TypeInfo* type = Find(typeName);
    if (!type || type->kind() != TypeInfo::Kind::Component) {
        Debug::LogError(fmt::format("AddComponent: \"{}\" is not a registered component type.", typeName));
        return nullptr;
    }
    if (!type->creatable()) {
        Debug::LogError(fmt::format("AddComponent: {} cannot be created on its own.", typeName));
        return nullptr;
    }
    std::unique_ptr<Object> created = type->Create();
    // The kind check above is what makes this downcast valid. The release hands ownership from the
    // Object pointer to the Component pointer.
    return object.AttachComponent(std::unique_ptr<Component>(static_cast<Component*>(created.release())));
}

std::unique_ptr<DataAsset> TypeRegistry::CreateDataAsset(std::string_view typeName) {
    const TypeInfo* type = Find(typeName);
    if (!type || type->kind() != TypeInfo::Kind::DataAsset || !type->creatable()) {
        Debug::LogError(fmt::format("\"{}\" is not a data asset type content can create.", typeName));
        return nullptr;
    }
    return std::unique_ptr<DataAsset>(static_cast<DataAsset*>(type->Create().release()));
}

// Registering an enum again replaces its names.
void TypeRegistry::RegisterEnum(std::type_index type, EnumNames names) {
    R().enums[type] = std::move(names);
}

const TypeRegistry::EnumNames* TypeRegistry::FindEnumNames(std::type_index type) {
    auto& enums = R().enums;
    auto it = enums.find(type);
    return it == enums.end() ? nullptr : &it->second;
}

std::string TypeRegistry::TypeName(std::type_index type) {
    if (const TypeInfo* info = Find(type)) return info->name();
    return PlainClassName(type);
}

std::string TypeRegistry::PlainClassName(std::type_index type) {
    std::string full = Demangle(type.name());
    // In a template name the last "::" may lie inside the arguments: a::Box<b::Item> would be cut
    // to "Item>".
    if (full.find('<') != std::string::npos) return full;
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace engine
