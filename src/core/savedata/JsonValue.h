#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TSCore::SaveData {

class JsonValue;
using JsonArray = std::vector<JsonValue>;

// A table of members in the order they were first added (the codec writes them in that order).
class JsonObject {
public:
    using Member = std::pair<std::string, JsonValue>;

    JsonObject() = default;
    JsonObject(const JsonObject&);
    JsonObject(JsonObject&&) noexcept;
    JsonObject& operator=(const JsonObject&);
    JsonObject& operator=(JsonObject&&) noexcept;
    ~JsonObject();

    JsonValue* Find(std::string_view key);
    const JsonValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Replaces the value of an existing member in place, or appends a new member.
    void Set(std::string key, JsonValue value);
    bool Erase(std::string_view key);
    void Clear();
    size_t size() const;
    bool empty() const { return size() == 0; }
    void Reserve(size_t n);
    // A table from members in order; a repeated name keeps the last value at its first position.
    // Builds the index once, which is what makes decoding large tables cheap.
    static JsonObject FromMembers(std::vector<Member>&& members);

    const std::vector<Member>& members() const;
    std::vector<Member>::const_iterator begin() const;
    std::vector<Member>::const_iterator end() const;

    friend bool operator==(const JsonObject& a, const JsonObject& b);

private:
    static constexpr uint32_t EMPTY = UINT32_MAX;
    // Open-addressing slots holding member positions: no allocation per member, no key copies.
    size_t SlotOf(std::string_view key) const;
    void Rehash(size_t capacity);

    std::vector<Member> m_members;
    std::vector<uint32_t> m_slots;
};

// One value of the saved-data model: what buckets hold and what the codec reads and writes.
class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Int, Long, Float, Double, String, Object, Array };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool v) : m_type(Type::Bool) { m_scalar.b = v; }
    JsonValue(int32_t v) : m_type(Type::Int) { m_scalar.i = v; }
    JsonValue(int64_t v) : m_type(Type::Long) { m_scalar.l = v; }
    JsonValue(float v) : m_type(Type::Float) { m_scalar.f = v; }
    JsonValue(double v) : m_type(Type::Double) { m_scalar.d = v; }
    JsonValue(std::string v) : m_type(Type::String), m_string(std::move(v)) {}
    JsonValue(const char* v) : JsonValue(std::string(v)) {}
    JsonValue(JsonObject v);
    JsonValue(JsonArray v);

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept = default;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept = default;
    ~JsonValue();

    Type type() const { return m_type; }
    bool IsNull() const { return m_type == Type::Null; }
    bool IsBool() const { return m_type == Type::Bool; }
    bool IsInt() const { return m_type == Type::Int; }
    bool IsLong() const { return m_type == Type::Long; }
    bool IsFloat() const { return m_type == Type::Float; }
    bool IsDouble() const { return m_type == Type::Double; }
    bool IsNumber() const { return m_type >= Type::Int && m_type <= Type::Double; }
    bool IsString() const { return m_type == Type::String; }
    bool IsObject() const { return m_type == Type::Object; }
    bool IsArray() const { return m_type == Type::Array; }

    // Each accessor answers for its own kind only; callers test the type first.
    bool AsBool() const { return m_scalar.b; }
    int32_t AsInt() const { return m_scalar.i; }
    int64_t AsLong() const { return m_scalar.l; }
    float AsFloat() const { return m_scalar.f; }
    double AsDouble() const { return m_scalar.d; }
    const std::string& AsString() const { return m_string; }
    const JsonObject& AsObject() const { return *m_object; }
    JsonObject& AsObject() { return *m_object; }
    const JsonArray& AsArray() const { return *m_array; }
    JsonArray& AsArray() { return *m_array; }

    // Any number widened to 64-bit floating point (0 for other kinds).
    double NumberAsDouble() const;
    // Any number as a 32-bit float; false (out untouched) for other kinds and for a 64-bit value
    // beyond the float range, which has no float.
    bool NumberAsFloat(float& out) const;

    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    Type m_type = Type::Null;
    union Scalar {
        bool b;
        int32_t i;
        int64_t l;
        float f;
        double d;
    } m_scalar{};
    std::string m_string;
    std::unique_ptr<JsonObject> m_object;
    std::unique_ptr<JsonArray> m_array;
};

// Kind and compact JSON text of a value, for test failure messages and diagnostics.
const char* JsonTypeName(JsonValue::Type type);
void PrintTo(const JsonValue& value, std::ostream* os);
void PrintTo(const JsonObject& object, std::ostream* os);

}  // namespace TSCore::SaveData
