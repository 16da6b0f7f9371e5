#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The code point of the UTF-8 sequence at text[at], and its length in bytes; -1 for anything that
// is not well-formed UTF-8 (overlong forms, encoded surrogates, values past U+10FFFF, cut-off
// sequences). Text from players' files and content is checked with it before it goes anywhere.
int32_t DecodeUtf8(std::string_view text, size_t at, size_t& length);

bool IsValidUtf8(std::string_view text);

// Text fit for a log line: bytes that are not UTF-8, and control characters, as \xNN; text past
// `limit` bytes is cut and ends in "...".
std::string PrintableUtf8(std::string_view text, size_t limit = 80);

}  // namespace engine
