#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TSCore::SaveData {

// Base64 with the standard alphabet and padding. Reading is strict: the length must be a multiple
// of four, "=" may only close the text, and any other character (whitespace included) is refused.
// Unused low bits of the last character are ignored, as common decoders do.
class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    static std::string Encode(std::string_view bytes);
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace TSCore::SaveData
