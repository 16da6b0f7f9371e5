/*
 * Answers questions about one node of a parsed JSON document through an untyped pointer, cast back
 * to the library's type in a single place. A null pointer stands for a missing value, so a failed
 * lookup returns an empty view and lookups can be chained without a check after each. The node's
 * type is tested before its content is touched, so a mismatch gives false, zero or an empty
 * result, not a library exception. Text and keys are handed out as views into the document.
 */
#include "engine/content/ContentValue.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// The cast is unchecked: callers first test m_node, or a kind that rules out null.
const nlohmann::json& J(const void* node) {
    return *static_cast<const nlohmann::json*>(node);
}
}  // namespace

ContentValue::Kind ContentValue::kind() const {
    if (!m_node) return Kind::Missing;
    switch (J(m_node).type()) {
        case nlohmann::json::value_t::null:
            return Kind::Null;
        case nlohmann::json::value_t::boolean:
            return Kind::Bool;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return Kind::Integer;
        case nlohmann::json::value_t::number_float:
            return Kind::Float;
        case nlohmann::json::value_t::string:
            return Kind::String;
        case nlohmann::json::value_t::array:
            return Kind::List;
        case nlohmann::json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Null;  // binary and discarded values never come from the text parser
    }
}

bool ContentValue::GetBool(bool& out) const {
    if (!IsBool()) return false;
    out = J(m_node).get<bool>();
    return true;
}

bool ContentValue::GetInt64(int64_t& out) const {
    if (!m_node) return false;
    const auto& j = J(m_node);
    // Must come before is_number_integer, which is true for unsigned nodes as well:
    // 9223372036854775808 would then wrap to a negative number instead of being refused.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 2^63 itself is out of range; the bounds are exact in double.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 ||
            d >= 9223372036854775808.0)
            return false;
        out = static_cast<int64_t>(d);
        return true;
    }
    return false;
}

bool ContentValue::GetDouble(double& out) const {
    // Whole numbers are accepted too, though beyond 2^53 they may be rounded.
    if (!m_node || !J(m_node).is_number()) return false;
    out = J(m_node).get<double>();
    return true;
}

bool ContentValue::GetString(std::string_view& out) const {
    if (!IsString()) return false;
    // The reference binds to the string inside the document; get<std::string>() would make a
    // temporary and leave the view dangling.
    out = J(m_node).get_ref<const std::string&>();
    return true;
}

size_t ContentValue::size() const {
    if (!m_node) return 0;
    const auto& j = J(m_node);
    // The library reports size 1 for a lone number or string, so those are answered with 0 here.
    return j.is_array() || j.is_object() ? j.size() : 0;
}

ContentValue ContentValue::operator[](size_t index) const {
    if (!IsList() || index >= J(m_node).size()) return {};
    return ContentValue(&J(m_node)[index]);
}

ContentValue ContentValue::Find(std::string_view key) const {
    if (!IsObject()) return {};
    const auto& j = J(m_node);
    auto it = j.find(key);
    return it == j.end() ? ContentValue() : ContentValue(&*it);
}

std::vector<std::string_view> ContentValue::Keys() const {
    std::vector<std::string_view> keys;
    if (!IsObject()) return keys;
    for (auto it = J(m_node).begin(); it != J(m_node).end(); ++it) keys.emplace_back(it.key());
    return keys;
}

const char* ContentValue::KindName() const {
    switch (kind()) {
        case Kind::Missing:
            return "nothing";
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "true/false";
        case Kind::Integer:
        case Kind::Float:
            return "a number";
        case Kind::String:
            return "text";
        case Kind::List:
            return "a list";
        case Kind::Object:
            return "an object";
    }
    return "nothing";
}

}  // namespace engine
