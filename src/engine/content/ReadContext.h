#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content/ContentValue.h"

namespace engine {

class Object;

// The state of reading one content file: where the reader is (for the error text), the first
// error, and the objects the file's ids name.
class ReadContext {
public:
    explicit ReadContext(std::string file) : m_file(std::move(file)) {}
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    const std::string& file() const { return m_file; }

    // The part of the file being read, e.g. object "Player" (id 3), component CharacterPlayer.
    void SetLocation(std::string location) {
        m_location = std::move(location);
        m_path.clear();
    }

    // A field name or list index joins the field path for as long as the scope lives.
    class [[nodiscard]] PathScope {
    public:
        PathScope(const PathScope&) = delete;
        PathScope& operator=(const PathScope&) = delete;
        ~PathScope() { m_context->m_path.resize(m_size); }

    private:
        friend class ReadContext;
        PathScope(ReadContext* context, size_t size) : m_context(context), m_size(size) {}
        ReadContext* m_context;
        size_t m_size;
    };
    PathScope Field(std::string_view name);
    PathScope Index(size_t index);

    // Keeps the first error, with file, location and field path; always answers false.
    bool Fail(std::string_view message);
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    // The place in the file as the error text gives it, e.g. for a caller's own messages.
    std::string Where() const;

    // Objects and components of the file by id; a data asset file has none.
    void AddId(int64_t id, Object* object);
    Object* FindId(int64_t id) const;
    bool HasId(int64_t id) const { return m_ids.count(id) != 0; }
    bool allowsObjectReferences() const { return m_allowObjectReferences; }
    void SetAllowsObjectReferences(bool allow) { m_allowObjectReferences = allow; }
    // e.g. GameObject "Player" (id 3), or component BoxCollider of "Player" (id 3).
    std::string Describe(const Object* object) const;

    // null, {"ref": id}, {"ref": id, "component": type}, {"asset": path} or
    // {"asset": path, "component": type}. The caller checks the type of what comes back.
    bool ReadReference(const ContentValue& value, Object*& out);

private:
    std::string m_file;
    std::string m_location;
    std::string m_path;
    std::string m_error;
    std::unordered_map<int64_t, Object*> m_ids;
    std::unordered_map<const Object*, int64_t> m_idOf;
    bool m_allowObjectReferences = true;
};

}  // namespace engine
