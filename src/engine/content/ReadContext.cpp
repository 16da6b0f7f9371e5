/*
 * Tracks where a content reader stands in a file, keeps the first failure as text with that place,
 * and turns reference values into object pointers. Readers extend the field path through scopes,
 * and a failure is stamped with the path of that moment. A reference by id is looked up in the id
 * table, so its target must have been added before; a reference by path goes to the asset cache,
 * which may read another file on the way.
 */
#include "engine/content/ReadContext.h"

#include <fmt/format.h>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Notes the length before appending; the returned scope cuts the path back to it when destroyed,
// so scopes must end in reverse order. With "items[2]" (8 characters) and name "speed" the path
// becomes "items[2].speed", then shrinks to 8 again.
ReadContext::PathScope ReadContext::Field(std::string_view name) {
    size_t size = m_path.size();
    if (!m_path.empty()) m_path += '.';
    m_path += name;
    return PathScope(this, size);
}

ReadContext::PathScope ReadContext::Index(size_t index) {
    size_t size = m_path.size();
    m_path += fmt::format("[{}]", index);
    return PathScope(this, size);
}

std::string ReadContext::Where() const {
    std::string where = m_file;
    if (!m_location.empty()) where += ": " + m_location;
    // The part after the file follows a colon, a field after a location a comma: a.json: object
    // "Player" (id 3), field "speed", or a.json: field "speed" without a location.
    if (!m_path.empty()) where += fmt::format("{}field \"{}\"", m_location.empty() ? ": " : ", ", m_path);
    return where;
}

bool ReadContext::Fail(std::string_view message) {
    // The innermost reader fails first, with the longest path, so failures its callers report
    // while returning must not replace it.
    if (m_error.empty()) m_error = fmt::format("{}: {}", Where(), message);
    return false;
}

void ReadContext::AddId(int64_t id, Object* object) {
    m_ids[id] = object;
    // Lets Describe print an id. Adding an id again repoints it to the new object while the
    // earlier object keeps its entry here, so ask HasId first where ids must be unique.
    m_idOf[object] = id;
}

Object* ReadContext::FindId(int64_t id) const {
    auto it = m_ids.find(id);
    return it == m_ids.end() ? nullptr : it->second;
}

std::string ReadContext::Describe(const Object* object) const {
    auto idText = [this](const Object* o) {
        auto it = m_idOf.find(o);
        return it == m_idOf.end() ? std::string() : fmt::format(" (id {})", it->second);
    };
    std::string type = TypeRegistry::TypeName(std::type_index(typeid(*object)));
    if (auto* component = dynamic_cast<const Component*>(object)) {
        const GameObject* owner = component->gameObject();
        return fmt::format("component {}{} of \"{}\"{}", type, idText(component), owner ? owner->name : "",
                           owner ? idText(owner) : "");
    }
    return fmt::format("{} \"{}\"{}", type, object->name, idText(object));
}

bool ReadContext::ReadReference(const ContentValue& value, Object*& out) {
    // Set again only in the last step, so a failure at any check leaves null in out.
    out = nullptr;
    if (value.IsNull()) return true;
    if (!value.IsObject())
        return Fail(
            fmt::format("expected a reference ({{\"ref\": id}} or {{\"asset\": path}}) or null, got {}",
                        value.KindName()));
    for (std::string_view key : value.Keys())
        if (key != "ref" && key != "asset" && key != "component")
            return Fail(
                fmt::format("unknown key \"{}\" in a reference (it takes \"ref\" or \"asset\", and "
                            "\"component\")",
                            key));
    ContentValue ref = value.Find("ref");
    ContentValue asset = value.Find("asset");
    ContentValue component = value.Find("component");
    if (ref.exists() == asset.exists()) return Fail("a reference takes either \"ref\" or \"asset\"");

    Object* target = nullptr;
    if (ref.exists()) {
        if (!m_allowObjectReferences)
            return Fail("a data asset has no objects to refer to; name an asset with {\"asset\": path}");
        int64_t id = 0;
        if (!ref.GetInt64(id)) return Fail(fmt::format("\"ref\" takes an id, got {}", ref.KindName()));
        target = FindId(id);
        if (!target) return Fail(fmt::format("no object or component in this file has id {}", id));
    } else {
        std::string_view path;
        if (!asset.GetString(path))
            return Fail(fmt::format("\"asset\" takes a path, got {}", asset.KindName()));
        std::string why;
        // This overload hands the reason back instead of logging it, so Fail can add this file's
        // location and field path.
        target = Resources::LoadObject(path, why);
        if (!target) return Fail(why);
    }

    if (component.exists()) {
        std::string_view typeName;
        if (!component.GetString(typeName))
            return Fail(
                fmt::format("\"component\" takes a component type name, got {}", component.KindName()));
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || type->kind() != TypeInfo::Kind::Component)
            return Fail(fmt::format("unknown component type \"{}\"", typeName));
        auto* object = dynamic_cast<GameObject*>(target);
        if (!object)
            return Fail(
                fmt::format("\"component\" picks a component of an object, but the reference is to {}",
                            Describe(target)));
        Component* found = nullptr;
        for (const auto& c : object->components()) {
            // The test accepts derived classes too, so naming a base type picks the first
            // component in list order that derives from it.
            if (type->IsInstance(*c)) {
                found = c.get();
                break;
            }
        }
        if (!found) return Fail(fmt::format("{} has no {} component", Describe(object), typeName));
        target = found;
    }
    out = target;
    return true;
}

}  // namespace engine
