/*
 * Turns JSON text into detached GameObject trees or data assets and logs one error when a text
 * does not load. Each public reader makes a ReadContext that carries the current location, the ids
 * seen so far and the error, passes it down through Parse and the reading helpers, and logs what
 * it holds if a step answers false. Scenes and templates go through ObjectsReader, which hands
 * over its roots only after its last pass; data assets are read directly. Scene settings blocks go
 * to readers kept in one static list, so a reader has to be installed before the load that needs
 * it. What those readers hand back runs on the scene after the file has been read in full and
 * before its roots are added.
 */
#include "engine/content/ContentLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <set>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentIO.h"
#include "engine/content/ContentPath.h"
#include "engine/content/DataAsset.h"
#include "engine/content/ReadContext.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
using json = nlohmann::json;

ContentValue V(const json& j) {
    return ContentValue::Wrap(&j);
}

// Finds the first member name repeated within one object while the text is parsed; the parser
// itself would silently keep the last value.
class RepeatedMemberFinder {
public:
    // The parser calls this for each event, with the member name in `parsed` on a key event. It
    // answers true throughout, so no value is dropped from the document and parsing runs to the
    // end; Parse asks Found() afterwards.
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        using E = json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                // Counts the new container as an element of the list around it, so this has to
                // come before the push. Counted after it, a nested list would take itself for its
                // own first element and the outer index would lag by one.
                CountElement();
                m_frames.push_back({event == E::object_start});
                break;
            case E::object_end:
            case E::array_end:
                m_frames.pop_back();
                break;
            case E::key: {
                Frame& frame = m_frames.back();
                frame.key = parsed.get<std::string>();
                // The insert comes first in the condition so names are recorded even after a find,
                // while the empty path test keeps the first repeat and ignores later ones.
                if (!frame.keys.insert(frame.key).second && m_path.empty()) {
                    m_key = frame.key;
                    // Each outer frame gives the step that leads into the next one; the innermost
                    // frame is left out because its key is the repeated member itself. For
                    // {"objects": [{"id": 1, "id": 2}]} the path becomes "objects", "[0]" and the
                    // key is "id".
                    for (size_t i = 0; i + 1 < m_frames.size(); ++i) m_path.push_back(m_frames[i].Segment());
                    if (m_path.empty()) m_path.push_back({});  // at the top: an empty path says "found"
                }
                break;
            }
            case E::value:
                CountElement();
                break;
        }
        return true;
    }
    bool Found() const { return !m_path.empty(); }
    const std::string& Key() const { return m_key; }
    // Where the repeated member is, as keys and list indices from the top of the document.
    const std::vector<std::string>& Path() const { return m_path; }

private:
    // One open object or list. `keys` and `key` serve objects, `elements` serves lists.
    struct Frame {
        bool isObject;
        std::set<std::string> keys = {};
        std::string key = {};
        size_t elements = 0;
        // `elements` already includes the element being read, hence the minus one: after two
        // elements have begun the segment is "[1]". It is asked only of frames with another
        // container open inside them, so a list has counted at least one and the subtraction
        // cannot wrap.
        std::string Segment() const { return isObject ? key : fmt::format("[{}]", elements - 1); }
    };
    // Only lists need a count, as a member of an object is located by its key. The top value of
    // the document has no frame around it.
    void CountElement() {
        if (!m_frames.empty() && !m_frames.back().isObject) ++m_frames.back().elements;
    }
    // The containers open at this point of the text, outermost first.
    std::vector<Frame> m_frames;
    // Doubles as the "found" flag, so it must not stay empty once a repeat is recorded.
    std::vector<std::string> m_path;
    std::string m_key;
};

// Names the place of a repeated member the way other load errors do: the object by name, then
// the rest of the path.
bool FailRepeatedMember(const json& doc, const RepeatedMemberFinder& finder, ReadContext& context) {
    // The path comes from the text as it was parsed, but names and types are looked up in the
    // finished document, which holds only the last value of a repeated key. A lookup can therefore
    // miss, and the message then falls back to plain indices.
    const std::vector<std::string>& path = finder.Path();
    // The value at a path segment, or null when the kept document differs (a repeated key upstream).
    auto child = [](const json* node, const std::string& segment) -> const json* {
        // Passing null through lets the calls below be nested without a check at each step.
        if (!node) return nullptr;
        if (segment.starts_with("[")) {
            // Skips the "[" and stops at the "]", so "[12]" gives 12.
            const size_t index = std::strtoul(segment.c_str() + 1, nullptr, 10);
            return node->is_array() && index < node->size() ? &(*node)[index] : nullptr;
        }
        if (!node->is_object()) return nullptr;
        auto it = node->find(segment);
        return it == node->end() ? nullptr : &*it;
    };
    // A missing member, a value that is not text and a null node give the same empty string, which
    // the callers take as "no name to show".
    auto text = [](const json* node, const char* key) -> std::string {
        if (!node || !node->is_object()) return {};
        auto it = node->find(key);
        return it != node->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    size_t next = 0;
    std::string location;
    // Takes the leading segments as the location and leaves the rest for `inside`. With "objects",
    // "[2]", "components", "[0]", "fields", a name "Lamp" and a type "Light", the location is:
    // object "Lamp" (objects[2]), component Light. `next` is then 4 and `inside` is "fields".
    if (path.size() >= 2 && path[0] == "objects" && path[1].starts_with("[")) {
        const json* object = child(child(&doc, path[0]), path[1]);
        const std::string name = text(object, "name");
        location =
            name.empty() ? path[0] + path[1] : fmt::format("object \"{}\" ({}{})", name, path[0], path[1]);
        next = 2;
        if (path.size() >= 4 && path[2] == "components" && path[3].starts_with("[")) {
            const std::string type = text(child(child(object, path[2]), path[3]), "type");
            location += type.empty() ? ", " + path[2] + path[3] : ", component " + type;
            next = 4;
        }
    }
    std::string inside;
    for (size_t i = next; i < path.size(); ++i) {
        // Skips the blank segment that the finder adds for a repeat at the top of the document,
        // which leaves `inside` empty and picks the shorter message.
        if (path[i].empty()) continue;
        // A dot goes before names but not before list indices: "a", "[0]", "b" becomes a[0].b.
        inside += (inside.empty() || path[i].starts_with("[") ? "" : ".") + path[i];
    }
    context.SetLocation(location);
    if (inside.empty()) return context.Fail(fmt::format("the member \"{}\" is repeated", finder.Key()));
    return context.Fail(fmt::format("the member \"{}\" is repeated in \"{}\"", finder.Key(), inside));
}

// Syntax errors are reported ahead of repeated members, because the finder is asked only once the
// whole text has parsed. `out` may already be filled when this answers false.
bool Parse(std::string_view text, ReadContext& context, json& out) {
    RepeatedMemberFinder finder;
    try {
        // The parser takes its callback by value; std::ref makes it work on this finder, whose
        // findings are read below, and not on a copy.
        out = json::parse(text.begin(), text.end(), std::ref(finder));
    } catch (const json::exception& e) {
        std::string_view what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: …" reads better without the tag.
        if (size_t close = what.find("] "); what.starts_with("[json.") && close != std::string_view::npos)
            what.remove_prefix(close + 2);
        return context.Fail(fmt::format("not valid JSON: {}", what));
    }
    if (finder.Found()) return FailRepeatedMember(out, finder, context);
    return true;
}

// Refuses a key outside the list, so a misspelt optional member is an error and not a silently
// missing setting. `j` has to be an object, which the callers check first: key() throws on the
// iterators of a list.
bool CheckKeys(const json& j, std::initializer_list<std::string_view> allowed, std::string_view what,
               ReadContext& context) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        std::string known;
        for (std::string_view key : allowed) known += fmt::format("{}\"{}\"", known.empty() ? "" : ", ", key);
        return context.Fail(fmt::format("unknown key \"{}\" in {} (it takes {})", it.key(), what, known));
    }
    return true;
}

// Zero is refused because a "parent" of 0 means "none", so no object could be reached by that id.
// A number is shown as written, such as -3, while other values are shown by their kind.
bool ReadId(const json& j, ReadContext& context, int64_t& id) {
    if (V(j).GetInt64(id) && id > 0) return true;
    if (j.is_number()) return context.Fail(fmt::format("an id is a whole number above 0, got {}", j.dump()));
    return context.Fail(fmt::format("an id is a whole number above 0, got {}", V(j).KindName()));
}

// A component that is attached but whose fields are still to be read. `source` points into the
// parsed document, which must outlive the entry; `component` is owned by its GameObject.
struct ComponentEntry {
    const json* source;
    const TypeInfo* type;
    Component* component;
    std::string location;
};

// What the later passes need to know about one object. `owned` is moved to the parent or to the
// roots, while `object` keeps pointing at the same GameObject after that move. A `parentIndex` of
// SIZE_MAX marks an object without a parent.
struct ObjectEntry {
    const json* source = nullptr;
    int64_t id = 0;
    std::string location;
    GameObject* object = nullptr;
    std::unique_ptr<GameObject> owned;
    int64_t parentId = 0;
    size_t parentIndex = SIZE_MAX;
    std::vector<ComponentEntry> components;
};

// Reads the object list of a scene or template in passes: create every object and component
// (so references can point anywhere in the file), build the hierarchy, then read the fields.
class ObjectsReader {
public:
    explicit ObjectsReader(ReadContext& context) : m_context(context) {}

    // Appends to `roots` only once every pass has succeeded; after a failure the objects made so
    // far are destroyed along with the reader. The entries are not cleared between calls, so one
    // reader serves one document.
    bool Read(const json& doc, bool isTemplate, std::vector<std::unique_ptr<GameObject>>& roots) {
        if (!doc.is_object())
            return m_context.Fail(fmt::format("expected {{\"objects\": [...]}}, got {}", V(doc).KindName()));
        // A scene may also give its lighting settings, read by ReadSceneFrom.
        if (!(isTemplate ? CheckKeys(doc, {"objects"}, "the file", m_context)
                         : CheckKeys(doc, {"objects", "lighting"}, "the file", m_context)))
            return false;
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array())
            return m_context.Fail("expected {\"objects\": [...]}: a list of objects");
        if (isTemplate && objects->empty()) return m_context.Fail("a template needs at least one object");

        m_entries.reserve(objects->size());
        for (size_t i = 0; i < objects->size(); ++i)
            if (!ReadObject(i, (*objects)[i])) return false;
        if (!BuildHierarchy(isTemplate)) return false;
        // Fields wait until all ids are registered and the hierarchy stands, so a field may refer
        // to an object or component that comes later in the file.
        for (ObjectEntry& entry : m_entries) {
            for (ComponentEntry& c : entry.components) {
                m_context.SetLocation(c.location);
                auto fields = c.source->find("fields");
                // Without "fields" the component keeps the values it was created with.
                if (fields != c.source->end() && !c.type->ReadFields(*c.component, V(*fields), m_context))
                    return false;
            }
        }
        // A loop of its own, so that when one component's hook runs, the fields of all the others
        // have been read too.
        for (ObjectEntry& entry : m_entries)
            for (ComponentEntry& c : entry.components) c.type->RunAfterLoad(*c.component);

        // BuildHierarchy has already moved the children into their parents, so only entries
        // without one still own their object. They leave in file order.
        for (ObjectEntry& entry : m_entries)
            if (entry.parentIndex == SIZE_MAX) roots.push_back(std::move(entry.owned));
        return true;
    }

private:
    // The location in error messages gets more precise as more is known: objects[3], then object
    // "Lamp" (objects[3]), then object "Lamp" (id 12). The last form is stored in the entry for
    // the later passes.
    bool ReadObject(size_t index, const json& source) {
        ReadContext& ctx = m_context;
        ctx.SetLocation(fmt::format("objects[{}]", index));
        if (!source.is_object())
            return ctx.Fail(fmt::format("expected an object, got {}", V(source).KindName()));
        ObjectEntry entry;
        entry.source = &source;
        std::string name = "GameObject";
        if (auto it = source.find("name"); it != source.end()) {
            auto scope = ctx.Field("name");
            if (!it->is_string()) return ctx.Fail(fmt::format("expected text, got {}", V(*it).KindName()));
            name = it->get<std::string>();
        }
        ctx.SetLocation(fmt::format("object \"{}\" (objects[{}])", name, index));
        {
            // The block ends the "id" scope before the checks that concern the object as a whole.
            auto it = source.find("id");
            if (it == source.end()) return ctx.Fail("an object needs an \"id\"");
            auto scope = ctx.Field("id");
            if (!ReadId(*it, ctx, entry.id)) return false;
        }
        entry.location = fmt::format("object \"{}\" (id {})", name, entry.id);
        ctx.SetLocation(entry.location);
        if (!CheckKeys(source, {"id", "name", "tag", "layer", "active", "parent", "transform", "components"},
                       "an object", ctx))
            return false;
        // Objects and components share one set of ids in the context, so an object also collides
        // with a component read earlier.
        if (ctx.HasId(entry.id)) {
            auto scope = ctx.Field("id");
            return ctx.Fail(
                fmt::format("id {} is already used by {}", entry.id, ctx.Describe(ctx.FindId(entry.id))));
        }
        entry.owned = GameObject::CreateDetached(name);
        GameObject* object = entry.object = entry.owned.get();
        // Registered before this object's components are read, so that a component repeating the
        // id of its own object is refused as well.
        ctx.AddId(entry.id, object);

        if (auto it = source.find("tag"); it != source.end()) {
            auto scope = ctx.Field("tag");
            if (!it->is_string()) return ctx.Fail(fmt::format("expected text, got {}", V(*it).KindName()));
            const std::string& tag = it->get_ref<const std::string&>();
            if (!ProjectSettings::HasTag(tag))
                return ctx.Fail(
                    fmt::format("unknown tag \"{}\" (the project settings do not define it)", tag));
            object->SetTag(tag);
        }
        if (auto it = source.find("layer"); it != source.end()) {
            auto scope = ctx.Field("layer");
            int64_t number = 0;
            // A layer is given by name or by number. Names are looked up in the project settings,
            // where a negative result means unknown; numbers have to lie in 0..31, so 32 is
            // refused.
            if (it->is_string()) {
                const std::string& layer = it->get_ref<const std::string&>();
                int found = ProjectSettings::NameToLayer(layer);
                if (found < 0)
                    return ctx.Fail(
                        fmt::format("unknown layer \"{}\" (the project settings do not define it)", layer));
                object->SetLayer(found);
            } else if (V(*it).GetInt64(number) && number >= 0 && number <= 31) {
                object->SetLayer(static_cast<int>(number));
            } else {
                return ctx.Fail(fmt::format("expected a layer name or a number 0..31, got {}",
                                            it->is_number() ? it->dump() : V(*it).KindName()));
            }
        }
        if (auto it = source.find("active"); it != source.end()) {
            auto scope = ctx.Field("active");
            if (!it->is_boolean())
                return ctx.Fail(fmt::format("expected true/false, got {}", V(*it).KindName()));
            object->SetActive(it->get<bool>());
        }
        // A missing "parent", null and 0 all mean "no parent" and leave `parentId` at 0. The id is
        // only stored here, since the parent may come later in the file; BuildHierarchy looks it
        // up.
        if (auto it = source.find("parent"); it != source.end() && !it->is_null()) {
            auto scope = ctx.Field("parent");
            if (!V(*it).GetInt64(entry.parentId) || entry.parentId < 0)
                return ctx.Fail(fmt::format("expected the id of the parent object (or 0 for none), got {}",
                                            it->is_number() ? it->dump() : V(*it).KindName()));
        }
        if (auto it = source.find("transform"); it != source.end()) {
            auto scope = ctx.Field("transform");
            if (!ReadTransform(*it, *object->transform())) return false;
        }
        if (auto it = source.find("components"); it != source.end()) {
            if (!it->is_array()) {
                auto scope = ctx.Field("components");
                return ctx.Fail(fmt::format("expected a list of components, got {}", V(*it).KindName()));
            }
            for (size_t k = 0; k < it->size(); ++k)
                if (!ReadComponent(entry, k, (*it)[k])) return false;
        }
        // The entry's index is the size before the push, so this line has to stay ahead of the
        // push_back.
        m_objectIndex.emplace(entry.id, m_entries.size());
        m_entries.push_back(std::move(entry));
        return true;
    }

    // A part that is not given keeps the value the transform already has. The starting values of
    // p, q and s are only placeholders for the read and are set on the transform only if it
    // succeeds.
    bool ReadTransform(const json& source, Transform& transform) {
        ReadContext& ctx = m_context;
        if (!source.is_object())
            return ctx.Fail(fmt::format("expected {{\"position\", \"rotation\", \"scale\"}}, got {}",
                                        V(source).KindName()));
        if (!CheckKeys(source, {"position", "rotation", "scale"}, "a transform", ctx)) return false;
        if (auto it = source.find("position"); it != source.end()) {
            auto scope = ctx.Field("position");
            Vector3 p = Vector3::zero();
            if (!ContentIO<Vector3>::Read(p, V(*it), ctx)) return false;
            transform.SetLocalPosition(p);
        }
        if (auto it = source.find("rotation"); it != source.end()) {
            auto scope = ctx.Field("rotation");
            Quaternion q = Quaternion::identity();
            if (!ContentIO<Quaternion>::Read(q, V(*it), ctx)) return false;
            transform.SetLocalRotation(q);
        }
        if (auto it = source.find("scale"); it != source.end()) {
            auto scope = ctx.Field("scale");
            Vector3 s = Vector3::one();
            if (!ContentIO<Vector3>::Read(s, V(*it), ctx)) return false;
            transform.SetLocalScale(s);
        }
        return true;
    }

    // Creates and attaches the component but leaves its "fields" to the later pass. Keys and type
    // are checked before anything is created.
    bool ReadComponent(ObjectEntry& entry, size_t index, const json& source) {
        ReadContext& ctx = m_context;
        ctx.SetLocation(fmt::format("{}, components[{}]", entry.location, index));
        if (!source.is_object())
            return ctx.Fail(fmt::format("expected a component ({{\"type\": …, \"fields\": …}}), got {}",
                                        V(source).KindName()));
        if (!CheckKeys(source, {"type", "enabled", "id", "fields"}, "a component", ctx)) return false;
        const TypeInfo* type = nullptr;
        {
            auto scope = ctx.Field("type");
            auto it = source.find("type");
            if (it == source.end()) return ctx.Fail("a component needs a \"type\"");
            if (!it->is_string())
                return ctx.Fail(fmt::format("expected a type name, got {}", V(*it).KindName()));
            const std::string& name = it->get_ref<const std::string&>();
            type = TypeRegistry::Find(name);
            if (!type) return ctx.Fail(fmt::format("unknown component type \"{}\"", name));
            // The registry also holds types of other kinds, and the downcast after Create() relies
            // on this check.
            if (type->kind() != TypeInfo::Kind::Component)
                return ctx.Fail(fmt::format("{} is not a component type", name));
            // The object brings its own transform, which ReadTransform fills, so a Transform or a
            // type derived from it is refused in the list.
            if (type->IsA(*TypeRegistry::Find<Transform>()))
                return ctx.Fail("the transform is written as the object's \"transform\", not as a component");
            if (!type->creatable()) return ctx.Fail(fmt::format("{} cannot be created on its own", name));
        }
        ComponentEntry c{&source, type, nullptr,
                         fmt::format("{}, component {}", entry.location, type->name())};
        ctx.SetLocation(c.location);
        // `created` keeps ownership while "enabled" is checked, so the early returns below free
        // the component.
        std::unique_ptr<Object> created = type->Create();
        auto* component = static_cast<Component*>(created.get());
        if (auto it = source.find("enabled"); it != source.end()) {
            auto scope = ctx.Field("enabled");
            if (!it->is_boolean())
                return ctx.Fail(fmt::format("expected true/false, got {}", V(*it).KindName()));
            // Only Behaviours have an enabled state. "enabled" is refused on other components even
            // when it is true.
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (!behaviour)
                return ctx.Fail(fmt::format("{} is not a Behaviour and cannot be disabled", type->name()));
            behaviour->SetEnabled(it->get<bool>());
        }
        // From here until the unique_ptr on the next line nothing owns the component, so no step
        // that can return or throw belongs in between.
        created.release();
        c.component = entry.object->AttachComponent(std::unique_ptr<Component>(component));
        // Optional, unlike an object's id. A failure here leaks nothing, since the object already
        // owns the component.
        if (auto it = source.find("id"); it != source.end()) {
            auto scope = ctx.Field("id");
            int64_t id = 0;
            if (!ReadId(*it, ctx, id)) return false;
            if (ctx.HasId(id))
                return ctx.Fail(fmt::format("id {} is already used by {}", id, ctx.Describe(ctx.FindId(id))));
            ctx.AddId(id, c.component);
        }
        entry.components.push_back(std::move(c));
        return true;
    }

    // Works in three steps: turn parent ids into indices, refuse circles, then move the children.
    // The circle check must come before any move, because afterwards a circle would be objects
    // that own each other and are reachable from no root.
    bool BuildHierarchy(bool isTemplate) {
        ReadContext& ctx = m_context;
        const size_t n = m_entries.size();
        for (size_t i = 0; i < n; ++i) {
            ObjectEntry& entry = m_entries[i];
            if (entry.parentId == 0) continue;
            ctx.SetLocation(entry.location);
            auto scope = ctx.Field("parent");
            auto it = m_objectIndex.find(entry.parentId);
            if (it == m_objectIndex.end()) {
                // The id exists in the file but belongs to a component, which deserves a clearer
                // message than "no object has this id".
                if (ctx.HasId(entry.parentId))
                    return ctx.Fail(fmt::format("id {} is {}; a parent is an object", entry.parentId,
                                                ctx.Describe(ctx.FindId(entry.parentId))));
                return ctx.Fail(fmt::format("no object in this file has id {}", entry.parentId));
            }
            // The walk below would catch this too, as a circle of one; here it gets a plainer
            // message.
            if (it->second == i) return ctx.Fail("an object cannot be its own parent");
            entry.parentIndex = it->second;
        }
        // Parents must form a forest; a circle would make objects own each other.
        std::vector<uint8_t> state(n, 0);  // 0 unseen, 1 on the current walk, 2 done
        std::vector<size_t> walk;
        // Follows the parents from each object until the chain ends or meets a state other than 0.
        // Each object enters a walk once, so the work grows linearly with the number of objects.
        for (size_t i = 0; i < n; ++i) {
            size_t j = i;
            walk.clear();
            while (j != SIZE_MAX && state[j] == 0) {
                state[j] = 1;
                walk.push_back(j);
                j = m_entries[j].parentIndex;
            }
            // State 1 means the walk has run into itself, while state 2 means it joined a chain
            // already found to end at a root. With parents 0 to 1, 1 to 2 and 2 to 1, the walk
            // from 0 comes back to 1, so the error names object 1, which is on the circle, and not
            // object 0, which only leads into it.
            if (j != SIZE_MAX && state[j] == 1) {
                ctx.SetLocation(m_entries[j].location);
                auto scope = ctx.Field("parent");
                return ctx.Fail("the object is its own ancestor (the parents form a circle)");
            }
            for (size_t k : walk) state[k] = 2;
        }
        bool rootSeen = false;
        for (size_t i = 0; i < n; ++i) {
            ObjectEntry& entry = m_entries[i];
            if (entry.parentIndex != SIZE_MAX) {
                // Goes through the parent's raw pointer because its `owned` may already have been
                // moved into a parent of its own.
                m_entries[entry.parentIndex].object->AddChild(std::move(entry.owned));
            } else if (isTemplate && rootSeen) {
                // The first object without a parent is taken as the root, so the error names the
                // second one.
                ctx.SetLocation(entry.location);
                return ctx.Fail("a template has one root; this object has no parent either");
            } else {
                rootSeen = true;
            }
        }
        return true;
    }

    ReadContext& m_context;
    std::vector<ObjectEntry> m_entries;
    // Object ids only, mapped to indices in m_entries; component ids are known to the context
    // alone.
    std::unordered_map<int64_t, size_t> m_objectIndex;
};

// The path for templates, which have no settings blocks. `doc` is declared before the reader
// because the reader's entries point into it.
bool ReadObjectsFrom(std::string_view text, ReadContext& context, bool isTemplate,
                     std::vector<std::unique_ptr<GameObject>>& roots) {
    json doc;
    if (!Parse(text, context, doc)) return false;
    ObjectsReader reader(context);
    return reader.Read(doc, isTemplate, roots);
}

struct SceneSettingsEntry {
    std::string key;
    ContentLoader::SceneSettingsReader reader;
};
// A static inside the function is built on first use, so a reader can be installed even while
// other static objects are being initialised.
std::vector<SceneSettingsEntry>& SceneSettingsReaders() {
    static std::vector<SceneSettingsEntry> readers;
    return readers;
}

// A scene file: its objects, and each installed settings block (what to do with it collected).
bool ReadSceneFrom(std::string_view text, ReadContext& context,
                   std::vector<std::unique_ptr<GameObject>>& roots,
                   std::vector<ContentLoader::SceneSettingsApply>& applies) {
    json doc;
    if (!Parse(text, context, doc)) return false;
    // Has to come before the loop, which would otherwise miss the readers that this call installs.
    TypeRegistry::EnsureBuiltins();  // the engine's readers come with its types
    for (const SceneSettingsEntry& entry : SceneSettingsReaders()) {
        ContentLoader::SceneSettingsApply apply;
        // A document that is not an object is treated as having no blocks; ObjectsReader::Read
        // then reports its wrong shape.
        auto it = doc.is_object() ? doc.find(entry.key) : doc.end();
        if (it == doc.end()) {
            // The reader is called without a block too, so it can hand back an `apply` that sets
            // the defaults.
            if (!entry.reader(nullptr, context, apply)) return false;
        } else {
            context.SetLocation("the " + entry.key + " settings");
            auto scope = context.Field(entry.key);
            // The wrapped value and `doc` are both gone by the time LoadScene runs the applies, so
            // an `apply` must hold its own copy of whatever it needs from the block.
            const ContentValue block = V(*it);
            if (!entry.reader(&block, context, apply)) return false;
        }
        // A reader may leave `apply` empty when there is nothing to do with the scene; calling an
        // empty std::function would throw.
        if (apply) applies.push_back(std::move(apply));
    }
    ObjectsReader reader(context);
    return reader.Read(doc, false, roots);
}

// Logs its own error, unlike the helpers that report through a ReadContext, so callers just
// return.
bool ReadFileText(const std::filesystem::path& file, const std::string& displayName, std::string& text) {
    std::string why;
    if (ContentPath::ReadFile(file, ContentLoader::MAX_FILE_BYTES, text, why)) return true;
    Debug::LogError(fmt::format("{}: {}", displayName, why));
    return false;
}
}  // namespace

// Installing a key again replaces its reader in place, so readers run in the order their keys were
// first installed. A new key also has to be allowed in ObjectsReader::Read, or a scene that uses
// it fails with "unknown key".
void ContentLoader::SetSceneSettingsReader(std::string key, SceneSettingsReader reader) {
    for (SceneSettingsEntry& entry : SceneSettingsReaders()) {
        if (entry.key == key) {
            entry.reader = std::move(reader);
            return;
        }
    }
    SceneSettingsReaders().push_back({std::move(key), std::move(reader)});
}

// Gives the scene manager two callbacks: one loads a scene by name, the other tells whether its
// file can be found. The second answers false for missing and refused names alike and drops the
// reason, which LoadScene logs when it is asked for the same name.
void ContentLoader::InstallSceneLoader() {
    SceneManager::SetSceneLoader([](Scene& scene, const std::string& name) { return LoadScene(scene, name); },
                                 [](const std::string& name) {
                                     std::filesystem::path file;
                                     std::string why;
                                     return ContentPath::Resolve(ScenesFolder(), name, ".scene.json", file,
                                                                 why) == ContentPath::Lookup::Found;
                                 });
}

std::filesystem::path ContentLoader::ScenesFolder() {
    return Application::dataPath() / "Scenes";
}

// The scene is not touched until the file has been read in full, so a failed load leaves it as it
// was.
bool ContentLoader::LoadScene(Scene& scene, const std::string& name) {
    std::filesystem::path file;
    std::string why;
    if (ContentPath::Resolve(ScenesFolder(), name, ".scene.json", file, why) != ContentPath::Lookup::Found) {
        Debug::LogError(fmt::format("Scene \"{}\" cannot be loaded: {}.", name, why));
        return false;
    }
    std::string display = ContentPath::Display(file);
    std::string text;
    if (!ReadFileText(file, display, text)) return false;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<SceneSettingsApply> applies;
    // A new context for each load, so ids have to be unique within one file but may repeat between
    // files.
    ReadContext context(display);
    if (!ReadSceneFrom(text, context, roots, applies)) {
        Debug::LogError(context.error());
        return false;
    }
    // Before the objects wake, so their Awake already sees the scene's settings.
    for (const SceneSettingsApply& apply : applies) apply(scene);
    for (auto& root : roots) scene.AddRoot(std::move(root));
    return true;
}

// Appends to whatever `roots` already holds and leaves it unchanged on failure.
bool ContentLoader::ReadObjects(std::string_view text, const std::string& fileName,
                                std::vector<std::unique_ptr<GameObject>>& roots) {
    ReadContext context(fileName);
    std::vector<std::unique_ptr<GameObject>> read;
    // A scene's own settings are checked here too, though only a loaded scene keeps them.
    std::vector<SceneSettingsApply> applies;
    if (!ReadSceneFrom(text, context, read, applies)) {
        Debug::LogError(context.error());
        return false;
    }
    for (auto& root : read) roots.push_back(std::move(root));
    return true;
}

std::unique_ptr<GameObject> ContentLoader::ReadTemplate(std::string_view text, const std::string& fileName) {
    ReadContext context(fileName);
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!ReadObjectsFrom(text, context, true, roots)) {
        Debug::LogError(context.error());
        return nullptr;
    }
    // There is exactly one root here: an empty object list and a second root are both refused, and
    // parents without circles always leave at least one object at the top.
    return std::move(roots.front());
}

std::unique_ptr<DataAsset> ContentLoader::ReadDataAsset(std::string_view text, const std::string& fileName) {
    ReadContext context(fileName);
    // Logs whatever the context holds, so each failing step has to record its reason there before
    // calling this.
    auto fail = [&]() -> std::unique_ptr<DataAsset> {
        Debug::LogError(context.error());
        return nullptr;
    };
    json doc;
    if (!Parse(text, context, doc)) return fail();
    if (!doc.is_object()) {
        context.Fail(fmt::format("expected {{\"type\": …, \"fields\": …}}, got {}", V(doc).KindName()));
        return fail();
    }
    if (!CheckKeys(doc, {"type", "fields"}, "a data asset", context)) return fail();
    auto typeIt = doc.find("type");
    if (typeIt == doc.end() || !typeIt->is_string()) {
        context.Fail("a data asset needs a \"type\" naming its class");
        return fail();
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        context.Fail(fmt::format("unknown data asset type \"{}\"", typeName));
        return fail();
    }
    if (type->kind() != TypeInfo::Kind::DataAsset) {
        context.Fail(fmt::format("{} is not a data asset type", typeName));
        return fail();
    }
    if (!type->creatable()) {
        context.Fail(fmt::format("{} cannot be created on its own", typeName));
        return fail();
    }
    context.SetLocation(fmt::format("data asset {}", type->name()));
    // The file describes no objects that a field could point to. This has to be set before
    // ReadFields.
    context.SetAllowsObjectReferences(false);
    // The kind check above makes this downcast valid. The new unique_ptr takes over at once, so a
    // failure while reading the fields frees the asset.
    std::unique_ptr<DataAsset> asset(static_cast<DataAsset*>(type->Create().release()));
    if (auto fields = doc.find("fields");
        fields != doc.end() && !type->ReadFields(*asset, V(*fields), context))
        return fail();
    // Runs after the fields are set, and also when the file gives none.
    type->RunAfterLoad(*asset);
    return asset;
}

// Null means the file could not be read or its content did not load; the error has been logged in
// both cases.
std::unique_ptr<GameObject> ContentLoader::ReadTemplateFile(const std::filesystem::path& file,
                                                            const std::string& displayName) {
    std::string text;
    if (!ReadFileText(file, displayName, text)) return nullptr;
    return ReadTemplate(text, displayName);
}

std::unique_ptr<DataAsset> ContentLoader::ReadDataAssetFile(const std::filesystem::path& file,
                                                            const std::string& displayName) {
    std::string text;
    if (!ReadFileText(file, displayName, text)) return nullptr;
    return ReadDataAsset(text, displayName);
}

}  // namespace engine
