#pragma once
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TSCore::SaveData {

// GZIP (RFC 1952) through zlib. Decompression reads one member or several concatenated ones (as
// gunzip does), checks each member's CRC-32 and length, refuses bytes after the last member, and
// stops with an error once the output would pass maxOutput, so a small input cannot exhaust memory.
class Gzip {
public:
    static constexpr size_t MAX_OUTPUT = size_t{256} << 20;

    // Fails only on a level zlib refuses or when memory runs out.
    static std::optional<std::vector<uint8_t>> Compress(std::span<const uint8_t> bytes,
                                                        int level = Z_DEFAULT_COMPRESSION);
    static std::optional<std::vector<uint8_t>> Compress(std::string_view bytes,
                                                        int level = Z_DEFAULT_COMPRESSION);

    // On failure answers nullopt and puts a one-line reason in error.
    static std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> bytes, std::string& error,
                                                          size_t maxOutput = MAX_OUTPUT);
};

}  // namespace TSCore::SaveData
