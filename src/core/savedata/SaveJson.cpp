/*
 * Reads a 64-bit number from a JSON long, a JSON int or text that is numeric to its end.
 */
#include "core/savedata/SaveJson.h"

#include <charconv>

namespace TSCore::SaveData {

bool SaveJson<int64_t>::From(const JsonValue& j, int64_t& out) {
    if (j.IsLong()) return out = j.AsLong(), true;
    if (j.IsInt()) return out = j.AsInt(), true;
    if (!j.IsString()) return false;
    const std::string& text = j.AsString();
    // Use out only on success: "12a" is refused, yet out already holds 12.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace TSCore::SaveData
