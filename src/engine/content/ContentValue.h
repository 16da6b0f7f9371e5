#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// A read-only view of one value of a parsed content file. It keeps the JSON library out of the
// headers every component includes; the document it views must outlive it.
class ContentValue {
public:
    enum class Kind { Missing, Null, Bool, Integer, Float, String, List, Object };

    ContentValue() = default;
    // For the content readers: a view of a nlohmann::json node.
    static ContentValue Wrap(const void* jsonNode) { return ContentValue(jsonNode); }

    Kind kind() const;
    bool exists() const { return m_node != nullptr; }
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsBool() const { return kind() == Kind::Bool; }
    bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Float; }
    bool IsString() const { return kind() == Kind::String; }
    bool IsList() const { return kind() == Kind::List; }
    bool IsObject() const { return kind() == Kind::Object; }

    // The scalar getters answer false (and leave out alone) for a value of another kind.
    bool GetBool(bool& out) const;
    // Integers, and numbers written with a fraction of zero (8.0); false when out of range.
    bool GetInt64(int64_t& out) const;
    bool GetDouble(double& out) const;
    bool GetString(std::string_view& out) const;

    // Items of a list, members of an object; a missing value for anything else.
    size_t size() const;
    ContentValue operator[](size_t index) const;
    ContentValue Find(std::string_view key) const;
    std::vector<std::string_view> Keys() const;

    // "a number", "text", "a list" …, for error messages.
    const char* KindName() const;

private:
    explicit ContentValue(const void* node) : m_node(node) {}
    const void* m_node = nullptr;
};

}  // namespace engine
