/*
 * Looks up and acts on a class through its description, walking the m_base chain. Lookups climb
 * from the derived class, so the nearest member of a given name wins, while copying, reference
 * collecting and after-load hooks recurse into the base first. Each field accessor gets a pointer
 * that fits the class that described the field, so a step up the chain also passes the pointer
 * through ToBase.
 */
#include "engine/content/TypeInfo.h"

#include <fmt/format.h>

#include "engine/base/Object.h"

namespace engine {

const char* CallArgumentKindName(CallArgumentKind kind) {
    switch (kind) {
        case CallArgumentKind::None:
            return "nothing";
        case CallArgumentKind::Bool:
            return "true/false";
        case CallArgumentKind::Int:
            return "a whole number";
        case CallArgumentKind::Float:
            return "a number";
        case CallArgumentKind::String:
            return "text";
        case CallArgumentKind::Object:
            return "an object";
    }
    return "nothing";
}

// Descriptions are compared by address, which works because a TypeInfo cannot be copied and the
// registry keeps one per class.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->m_base)
        if (t == &other) return true;
    return false;
}

std::unique_ptr<Object> TypeInfo::Create() const {
    return m_create ? m_create() : nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view name, const TypeInfo*& owner) const {
    for (const TypeInfo* t = this; t; t = t->m_base) {
        for (const FieldInfo& f : t->m_fields) {
            if (f.name == name) {
                owner = t;
                return &f;
            }
        }
    }
    owner = nullptr;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    const TypeInfo* owner = nullptr;
    return FindField(name, owner);
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->m_base)
        for (const MethodInfo& m : t->m_methods)
            if (m.name == name) return &m;
    return nullptr;
}

// Stops at the first key that fails, so fields read before it stay changed in self.
bool TypeInfo::ReadFields(void* self, const ContentValue& fields, ReadContext& context) const {
    if (!fields.IsObject())
        return context.Fail(fmt::format("expected an object of fields, got {}", fields.KindName()));
    for (std::string_view key : fields.Keys()) {
        auto scope = context.Field(key);
        const TypeInfo* owner = nullptr;
        const FieldInfo* field = FindField(key, owner);
        if (!field) return context.Fail(fmt::format("{} has no described field of that name", m_name));
        void* target = self;
        // With C deriving from B and B from A, a field described by A sends the pointer through
        // C's ToBase and then B's before it is read.
        for (const TypeInfo* t = this; t != owner; t = t->m_base) target = t->ToBase(target);
        if (!field->access->Read(target, fields.Find(key), context)) return false;
    }
    return true;
}

void TypeInfo::CopyFields(const void* from, void* to, CopyContext& context) const {
    // The const_cast is there only because ToBase takes a plain void*; the source goes on as
    // const.
    if (m_base) m_base->CopyFields(ToBase(const_cast<void*>(from)), ToBase(to), context);
    for (const FieldInfo& f : m_fields) f.access->Copy(from, to, context);
}

void TypeInfo::CollectReferences(const void* self, CopyContext& recording) const {
    if (m_base) m_base->CollectReferences(ToBase(const_cast<void*>(self)), recording);
    for (const FieldInfo& f : m_fields) f.access->CopyToScratch(self, recording);
}

void TypeInfo::RunAfterLoad(Object& self) const {
    if (m_base) m_base->RunAfterLoad(self);
    // The default argument has kind None, as the hook takes nothing.
    if (m_afterLoad) m_afterLoad->Invoke(&self, CallArgument{});
}

}  // namespace engine
