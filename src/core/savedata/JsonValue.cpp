/*
 * Holds saved-data values as a tree in which each table or array owns its children, and gives
 * tables keyed lookup while keeping insertion order. A table pairs a vector of members with an
 * index of slots that store positions in that vector, and lookups go through the index, so code
 * that adds, removes or moves members must keep the two in step. Copies are deep, and equality is
 * recursive. The printing functions pass values to the JSON encoder to get readable text.
 */
#include "core/savedata/JsonValue.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "core/savedata/JsonSerializer.h"

namespace TSCore::SaveData {

// Defaulted here because JsonValue is still incomplete where the header declares this class, and
// the member vector needs its full definition to copy, move or destroy elements.
JsonObject::JsonObject(const JsonObject&) = default;
JsonObject::JsonObject(JsonObject&&) noexcept = default;
JsonObject& JsonObject::operator=(const JsonObject&) = default;
JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;
JsonObject::~JsonObject() = default;

namespace {
// FNV-1a: keys are short, and a simple hash beats a strong one on them.
size_t HashKey(std::string_view key) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
    // SlotOf keeps only the low bits, so higher bits are folded into them first.
    return static_cast<size_t>(h ^ (h >> 29));
}
}  // namespace

// Returns the slot holding the key, or the empty slot where it would go, so callers test for
// EMPTY. There must be at least one empty slot, or the search for an absent key would never end.
size_t JsonObject::SlotOf(std::string_view key) const {
    // Linear probing over a power-of-two table; a slot is either empty or the wanted key's.
    const size_t mask = m_slots.size() - 1;
    size_t slot = HashKey(key) & mask;
    while (m_slots[slot] != EMPTY && m_members[m_slots[slot]].first != key) slot = (slot + 1) & mask;
    return slot;
}

// Rebuilds the index from the members; capacity must be at least their count. A capacity of 8
// gives 16 slots, 9 gives 32.
void JsonObject::Rehash(size_t capacity) {
    size_t size = 16;
    while (size < capacity * 2) size <<= 1;  // load factor at most one half
    m_slots.assign(size, EMPTY);
    for (size_t i = 0; i < m_members.size(); ++i)
        m_slots[SlotOf(m_members[i].first)] = static_cast<uint32_t>(i);
}

// The result points into the member vector, so adding or erasing members can invalidate it. The
// empty check comes first because an empty table may have no slots to probe.
JsonValue* JsonObject::Find(std::string_view key) {
    if (m_members.empty()) return nullptr;
    uint32_t at = m_slots[SlotOf(key)];
    return at == EMPTY ? nullptr : &m_members[at].second;
}

const JsonValue* JsonObject::Find(std::string_view key) const {
    if (m_members.empty()) return nullptr;
    uint32_t at = m_slots[SlotOf(key)];
    return at == EMPTY ? nullptr : &m_members[at].second;
}

void JsonObject::Set(std::string key, JsonValue value) {
    if (m_slots.empty()) Rehash(8);
    size_t slot = SlotOf(key);
    if (m_slots[slot] != EMPTY) {
        m_members[m_slots[slot]].second = std::move(value);
        return;
    }
    m_slots[slot] = static_cast<uint32_t>(m_members.size());
    m_members.emplace_back(std::move(key), std::move(value));
    // Keeps at least half the slots free. The ninth member makes 18 exceed 16, and Rehash(18) then
    // allots 64.
    if (m_members.size() * 2 > m_slots.size()) Rehash(m_members.size() * 2);
}

bool JsonObject::Erase(std::string_view key) {
    if (m_members.empty()) return false;
    uint32_t at = m_slots[SlotOf(key)];
    if (at == EMPTY) return false;
    m_members.erase(m_members.begin() + at);
    // Erasing shifts every later member down by one, so stored positions are stale; a full rebuild
    // also avoids leaving a gap in a probe chain.
    Rehash(m_members.size());
    return true;
}

// Compacts in place: out is the next free position and never passes i. For a=1, b=2, a=3 the third
// member finds slot position 0, overwrites its value and leaves out at 2, giving a=3, b=2.
JsonObject JsonObject::FromMembers(std::vector<Member>&& members) {
    JsonObject object;
    object.m_members = std::move(members);
    size_t size = 16;
    while (size < object.m_members.size() * 2) size <<= 1;
    object.m_slots.assign(size, EMPTY);
    size_t out = 0;
    for (size_t i = 0; i < object.m_members.size(); ++i) {
        size_t slot = object.SlotOf(object.m_members[i].first);
        if (object.m_slots[slot] != EMPTY) {
            // Seen before: the later value wins, in the earlier place.
            object.m_members[object.m_slots[slot]].second = std::move(object.m_members[i].second);
            continue;
        }
        // Must follow the lookup, which reads the key at i; the test avoids moving a member onto
        // itself.
        if (out != i) object.m_members[out] = std::move(object.m_members[i]);
        object.m_slots[slot] = static_cast<uint32_t>(out++);
    }
    object.m_members.resize(out);
    return object;
}

void JsonObject::Clear() {
    m_members.clear();
    m_slots.clear();
}

size_t JsonObject::size() const {
    return m_members.size();
}
void JsonObject::Reserve(size_t n) {
    m_members.reserve(n);
    if (n * 2 > m_slots.size()) Rehash(n);
}
const std::vector<JsonObject::Member>& JsonObject::members() const {
    return m_members;
}
std::vector<JsonObject::Member>::const_iterator JsonObject::begin() const {
    return m_members.begin();
}
std::vector<JsonObject::Member>::const_iterator JsonObject::end() const {
    return m_members.end();
}

// Member order doesn't matter. Names are unique within a table, so equal sizes and a one-way
// search are enough.
bool operator==(const JsonObject& a, const JsonObject& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a.m_members) {
        const JsonValue* other = b.Find(key);
        if (!other || !(*other == value)) return false;
    }
    return true;
}

JsonValue::JsonValue(JsonObject v)
    : m_type(Type::Object), m_object(std::make_unique<JsonObject>(std::move(v))) {}
JsonValue::JsonValue(JsonArray v) : m_type(Type::Array), m_array(std::make_unique<JsonArray>(std::move(v))) {}

JsonValue::JsonValue(const JsonValue& other)
    : m_type(other.m_type), m_scalar(other.m_scalar), m_string(other.m_string) {
    if (other.m_object) m_object = std::make_unique<JsonObject>(*other.m_object);
    if (other.m_array) m_array = std::make_unique<JsonArray>(*other.m_array);
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    // The copy is complete before the old contents are released, so assigning a value from inside
    // this one's own tree works.
    if (this != &other) *this = JsonValue(other);
    return *this;
}

JsonValue::~JsonValue() = default;

double JsonValue::NumberAsDouble() const {
    switch (m_type) {
        case Type::Int:
            return m_scalar.i;
        case Type::Long:
            // Beyond 2^53 this can round: 9007199254740993 becomes 9007199254740992.
            return static_cast<double>(m_scalar.l);
        case Type::Float:
            return m_scalar.f;
        case Type::Double:
            return m_scalar.d;
        default:
            return 0;
    }
}

bool JsonValue::NumberAsFloat(float& out) const {
    if (!IsNumber()) return false;
    const double d = NumberAsDouble();
    // The range is checked before narrowing. 1e39 and infinities are refused, while a NaN passes
    // because the comparison is false.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// Kinds must match before contents are compared, so an Int 1 differs from a Long 1. The match also
// ensures both sides hold the same member when a pointer is followed.
bool operator==(const JsonValue& a, const JsonValue& b) {
    if (a.m_type != b.m_type) return false;
    switch (a.m_type) {
        case JsonValue::Type::Null:
            return true;
        case JsonValue::Type::Bool:
            return a.m_scalar.b == b.m_scalar.b;
        case JsonValue::Type::Int:
            return a.m_scalar.i == b.m_scalar.i;
        case JsonValue::Type::Long:
            return a.m_scalar.l == b.m_scalar.l;
        case JsonValue::Type::Float:
            return a.m_scalar.f == b.m_scalar.f;
        case JsonValue::Type::Double:
            return a.m_scalar.d == b.m_scalar.d;
        case JsonValue::Type::String:
            return a.m_string == b.m_string;
        case JsonValue::Type::Object:
            return *a.m_object == *b.m_object;
        case JsonValue::Type::Array:
            return *a.m_array == *b.m_array;
    }
    return false;
}

const char* JsonTypeName(JsonValue::Type type) {
    switch (type) {
        case JsonValue::Type::Null:
            return "Null";
        case JsonValue::Type::Bool:
            return "Bool";
        case JsonValue::Type::Int:
            return "Int";
        case JsonValue::Type::Long:
            return "Long";
        case JsonValue::Type::Float:
            return "Float";
        case JsonValue::Type::Double:
            return "Double";
        case JsonValue::Type::String:
            return "String";
        case JsonValue::Type::Object:
            return "Object";
        case JsonValue::Type::Array:
            return "Array";
    }
    return "?";
}

// The kind is printed because an Int 1 and a Long 1 encode to the same text. A value the encoder
// refuses, such as one holding a non-finite number, gets the fallback text.
void PrintTo(const JsonValue& value, std::ostream* os) {
    auto text = JsonSerializer::JsonEncode(value);
    *os << JsonTypeName(value.type()) << ' ' << (text ? *text : std::string("<not writable as JSON>"));
}

void PrintTo(const JsonObject& object, std::ostream* os) {
    auto text = JsonSerializer::JsonEncode(object);
    *os << (text ? *text : std::string("<not writable as JSON>"));
}

}  // namespace TSCore::SaveData
