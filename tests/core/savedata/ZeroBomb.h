#pragma once
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace savetest {

// A gzip member of `blocks` MiB of zeros. Each MiB compresses to the same bytes after a full flush,
// so a gigabyte takes milliseconds to build instead of seconds to deflate.
inline std::vector<uint8_t> ZeroBomb(size_t blocks) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const std::vector<uint8_t> zeros(1 << 20, 0);
    auto run = [&](const std::vector<uint8_t>& in, int flush) {
        std::vector<uint8_t> out(1 << 16);
        s.next_in = const_cast<Bytef*>(in.data());
        s.avail_in = static_cast<uInt>(in.size());
        size_t used = 0;
        do {
            if (used == out.size()) out.resize(out.size() * 2);
            s.next_out = out.data() + used;
            s.avail_out = static_cast<uInt>(out.size() - used);
            deflate(&s, flush);
            used = out.size() - s.avail_out;
        } while (s.avail_out == 0 || s.avail_in > 0);
        out.resize(used);
        return out;
    };
    std::vector<uint8_t> bomb = run(zeros, Z_FULL_FLUSH);
    const std::vector<uint8_t> block = run(zeros, Z_FULL_FLUSH);
    EXPECT_EQ(run(zeros, Z_FULL_FLUSH), block) << "flushed blocks repeat";
    for (size_t i = 1; i < blocks; ++i) bomb.insert(bomb.end(), block.begin(), block.end());
    std::vector<uint8_t> end = run(std::vector<uint8_t>{}, Z_FINISH);
    deflateEnd(&s);
    end.resize(end.size() - 8);  // our own trailer: zlib's counts only what it saw
    bomb.insert(bomb.end(), end.begin(), end.end());
    uLong crc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    const uLong one = crc;
    for (size_t i = 1; i < blocks; ++i) crc = crc32_combine(crc, one, static_cast<z_off_t>(zeros.size()));
    const uint64_t total = uint64_t{blocks} << 20;
    for (int i = 0; i < 4; ++i) bomb.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    for (int i = 0; i < 4; ++i) bomb.push_back(static_cast<uint8_t>(total >> (8 * i)));
    return bomb;
}

}  // namespace savetest
