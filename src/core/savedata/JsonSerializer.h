#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/savedata/JsonValue.h"

namespace TSCore::SaveData {

// The saved-data JSON codec. Its text form is the stored format of every bucket, so both directions
// follow fixed rules rather than a general-purpose library's defaults:
// - writing: ", " between members and elements, ":" after keys (": " in the pretty form), every
//   character outside 32..126 as \u escapes of its UTF-16 code units, numbers through their 64-bit
//   floating-point value with at most 15 significant digits;
// - reading: numbers are typed by their text ("." makes a 32-bit float, else an exponent a 64-bit
//   float, else the length picks a 32- or 64-bit integer), a repeated member keeps the last value at
//   the member's first position, text after the first complete value is ignored.
// Neither direction throws; a failure answers nullopt and, when asked, a one-line reason.
class JsonSerializer {
public:
    // Starting capacity of the text being written.
    static constexpr size_t BUILDER_CAPACITY = 2000;
    // Deepest nesting of objects and arrays read or written; deeper input is refused.
    static constexpr int MAX_DEPTH = 512;

    // Fails on a number that is not finite, text that is not valid UTF-8, or nesting beyond MAX_DEPTH.
    static std::optional<std::string> JsonEncode(const JsonValue& value, bool isPretty = false,
                                                 std::string* error = nullptr);
    // The same for a table, without copying it into a value first.
    static std::optional<std::string> JsonEncode(const JsonObject& object, bool isPretty = false,
                                                 std::string* error = nullptr);

    // Whether JsonEncode would write the value, without writing it; on false a one-line reason.
    static bool CanEncode(const JsonValue& value, std::string* error = nullptr);

    static std::optional<JsonValue> JsonDecode(std::string_view text, std::string* error = nullptr);
    // The same, reading the text in place (it is overwritten): it must end with one zero byte, the
    // only one. Saves a copy of every string on large tables.
    static std::optional<JsonValue> JsonDecodeInPlace(std::span<char> text, std::string* error = nullptr);
};

}  // namespace TSCore::SaveData
