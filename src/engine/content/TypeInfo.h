#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/base/Ref.h"

#include "engine/content/ContentValue.h"
#include "engine/content/CopyContext.h"
#include "engine/content/ReadContext.h"

namespace engine {

class Object;

// Reads and copies one described field. `self` is the object as an Object* for object types and
// the struct itself for plain structs.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual bool Read(void* self, const ContentValue& value, ReadContext& context) const = 0;
    virtual void Copy(const void* from, void* to, CopyContext& context) const = 0;
    // Copies the field into a scratch value, leaving self alone, so a recording context sees its
    // references.
    virtual void CopyToScratch(const void* self, CopyContext& context) const = 0;
};

struct FieldInfo {
    std::string name;
    std::unique_ptr<const FieldAccess> access;
};

// The argument a bindable method takes: none, or one bool, int, float, text or engine object (a
// collider, a game object, a component: taken as `T&` or `T*`).
enum class CallArgumentKind { None, Bool, Int, Float, String, Object };

struct CallArgument {
    CallArgumentKind kind = CallArgumentKind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    // Held weakly: an object destroyed by an earlier call of the same list reads null.
    Ref<Object> objectValue;
};

const char* CallArgumentKindName(CallArgumentKind kind);

class MethodAccess {
public:
    virtual ~MethodAccess() = default;
    // The target is an instance of the class that described the method.
    virtual void Invoke(Object* target, const CallArgument& argument) const = 0;
};

struct MethodInfo {
    std::string name;
    CallArgumentKind parameter = CallArgumentKind::None;
    // For an object parameter: the class it takes (the method accepts that class and subclasses).
    const std::type_info* parameterClass = nullptr;
    std::unique_ptr<const MethodAccess> access;
};

// What the content layer knows of one class: its content name, base, fields and bindable methods.
class TypeInfo {
public:
    enum class Kind { Struct, Object, Component, DataAsset };

    TypeInfo(std::type_index type, Kind kind) : m_type(type), m_kind(kind) {}
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const std::string& name() const { return m_name; }
    std::type_index type() const { return m_type; }
    Kind kind() const { return m_kind; }
    const TypeInfo* base() const { return m_base; }
    // This type or one of its described bases.
    bool IsA(const TypeInfo& other) const;
    // Whether the object is of this class (or one derived from it), whatever was described.
    bool IsInstance(const Object& object) const { return m_isInstance && m_isInstance(object); }

    // Content can create components and data assets of concrete, default-constructible classes.
    bool creatable() const { return m_create != nullptr; }
    std::unique_ptr<Object> Create() const;

    // This type's own fields and methods; the Find functions look through the bases too.
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    const std::vector<MethodInfo>& methods() const { return m_methods; }
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;

    // Reads an object of {"field": value} into self; every key must name a described field.
    bool ReadFields(void* self, const ContentValue& fields, ReadContext& context) const;
    bool ReadFields(Object& self, const ContentValue& fields, ReadContext& context) const {
        return ReadFields(static_cast<void*>(&self), fields, context);
    }
    // Copies every described field, bases first, pointing references into the copied tree.
    void CopyFields(const void* from, void* to, CopyContext& context) const;
    void CopyFields(const Object& from, Object& to, CopyContext& context) const {
        CopyFields(static_cast<const void*>(&from), static_cast<void*>(&to), context);
    }
    // Hands every object the described fields (bases included) refer to to a recording context.
    void CollectReferences(const void* self, CopyContext& recording) const;
    void CollectReferences(const Object& self, CopyContext& recording) const {
        CollectReferences(static_cast<const void*>(&self), recording);
    }
    // The after-load hooks, bases first; run once the fields were read or copied, before waking.
    void RunAfterLoad(Object& self) const;

private:
    template <class>
    friend class TypeBuilder;
    friend class TypeRegistry;

    const FieldInfo* FindField(std::string_view name, const TypeInfo*& owner) const;
    void* ToBase(void* self) const { return m_toBase ? m_toBase(self) : self; }

    std::string m_name;
    bool m_named = false;
    std::type_index m_type;
    Kind m_kind;
    const TypeInfo* m_base = nullptr;
    // Structs with a struct base need the pointer moved; object types all pass Object*.
    void* (*m_toBase)(void*) = nullptr;
    std::unique_ptr<Object> (*m_create)() = nullptr;
    bool (*m_isInstance)(const Object&) = nullptr;
    std::vector<FieldInfo> m_fields;
    std::vector<MethodInfo> m_methods;
    std::unique_ptr<const MethodAccess> m_afterLoad;
};

}  // namespace engine
