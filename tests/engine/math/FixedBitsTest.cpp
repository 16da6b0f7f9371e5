// Exact bits of seeded draws and of noise. Ghost replays, seeded levels and the autoplay bot rely on
// these being the same on every processor and compiler: a build that fuses multiply-adds, or a
// change of algorithm, shows up here as a changed bit pattern.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Mathf.h"
#include "engine/base/Random.h"

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Random;
using engine::Vector3;

// The expected tables and the digest below belong to this seed; another seed would make them all
// differ.
constexpr uint32_t kSeed = 2026;

// Prints words in the notation of the tables, so the message of a failing test can be compared
// with them entry by entry.
std::string Hex(const std::vector<uint32_t>& bits) {
    std::string out;
    for (uint32_t b : bits) out += fmt::format("0x{:08X}u, ", b);
    return out;
}

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 are equal as floats but have
// different bits.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// A draw may append more than one word: one for a number, three for a point, four for a rotation.
// The expected list therefore holds 4, 12 or 16 words.
struct DrawCase {
    const char* name;
    std::function<void(Random::Generator&, std::vector<uint32_t>&)> draw;  // appends one draw's bits
    std::vector<uint32_t> expected;                                        // four draws from kSeed
};

TEST(FixedBits, FirstDrawsOfASeed) {
    const std::vector<DrawCase> cases = {
        {"Range(float)",
         [](Random::Generator& g, std::vector<uint32_t>& out) {
             // For the same seed, value gives about 0.3137 first, and this range of width 15.75
             // gives -3.5 + 15.75 * 0.3137, about 1.4405.
             out.push_back(Bits(g.Range(-3.5f, 12.25f)));
         },
         {0x3FB86138u, 0x3E86E468u, 0x4126DD2Bu, 0x3FFBA468u}},
        {"Range(int)",
         [](Random::Generator& g, std::vector<uint32_t>& out) {
             // Negative numbers wrap in the cast, so -998 appears as 0xFFFFFC1A.
             out.push_back(static_cast<uint32_t>(g.Range(-1000, 1000)));
         },
         {0x00000166u, 0x00000151u, 0xFFFFFC1Au, 0xFFFFFC6Eu}},  // 358, 337, -998, -914
        {"value",
         [](Random::Generator& g, std::vector<uint32_t>& out) { out.push_back(Bits(g.value())); },
         {0x3EA09AB9u, 0x3E74AF4Au, 0x3F6266C6u, 0x3EB1AFD9u}},
        {"insideUnitSphere",
         [](Random::Generator& g, std::vector<uint32_t>& out) {
             const Vector3 p = g.insideUnitSphere();
             out.insert(out.end(), {Bits(p.x), Bits(p.y), Bits(p.z)});
         },
         {0xBE9CA04Eu, 0xBF057DD3u, 0x3F336774u, 0x3EF8EC84u, 0x3E3A3968u, 0xBF429350u, 0xBEF5403Eu,
          0xBF2C0A2Cu, 0xBE2413E8u, 0x3E2E7328u, 0x3F219AD4u, 0xBF04B05Bu}},
        {"rotation",
         [](Random::Generator& g, std::vector<uint32_t>& out) {
             const Quaternion q = g.rotation();
             out.insert(out.end(), {Bits(q.x), Bits(q.y), Bits(q.z), Bits(q.w)});
         },
         {0xBF0EF563u, 0xBF489100u, 0xBE3F48C3u, 0x3E4B604Au, 0x3F2A8ABFu, 0xBF0C06E6u, 0x3F016B73u,
          0xBD1B78E0u, 0x3EEC4150u, 0x3F0B5163u, 0x3CD69484u, 0x3F333DC5u, 0xBCED86FAu, 0x3F14E616u,
          0xBF33B5EDu, 0x3ED1E585u}},
    };
    for (const DrawCase& c : cases) {
        // A fresh generator for each case makes its numbers independent of the cases before it, so
        // rows can be added or moved.
        Random::Generator g(kSeed);
        std::vector<uint32_t> bits;
        for (int i = 0; i < 4; ++i) c.draw(g, bits);
        EXPECT_EQ(bits, c.expected) << c.name << " drew " << Hex(bits);
    }
}

// A long mixed run: rejection loops that accept or refuse differently split the sequences for good.
TEST(FixedBits, LongMixedRunOfASeed) {
    Random::Generator g(kSeed);
    uint64_t digest = 14695981039346656037ull;  // FNV-1a over every draw's bits
    // Feeds the word in by shifts, lowest byte first, so the digest does not depend on the byte
    // order of the machine.
    auto mix = [&](uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            digest ^= (word >> shift) & 0xFFu;
            digest *= 1099511628211ull;
        }
    };
    // Each round mixes ten words: three single numbers, three of the point and four of the
    // rotation. The order of the draws is part of the digest, so swapping two of them changes it
    // even if the generator is untouched.
    for (int i = 0; i < 1000; ++i) {
        mix(static_cast<uint32_t>(g.Range(-100, 100)));
        mix(Bits(g.Range(-1.0f, 1.0f)));
        mix(Bits(g.value()));
        // The point and the rotation are drawn in separate statements to fix their order. As
        // arguments of one function call they could be evaluated in either order.
        const Vector3 p = g.insideUnitSphere();
        const Quaternion q = g.rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(Bits(f));
    }
    // The digest shows that something differs but not where; the tables of single draws above
    // narrow it down.
    EXPECT_EQ(digest, 0xC101F84199E8C36Bull) << fmt::format("digest 0x{:016X}", digest);
}

TEST(FixedBits, PerlinNoisePoints) {
    struct Point {
        float x, y;
        uint32_t expected;
    };
    // The first entry, 0x3E800000, is exactly 0.25. The points include negative coordinates and
    // ones far from the origin.
    const std::vector<Point> points = {
        {0.5f, 0.5f, 0x3E800000u},       {1.7f, 2.3f, 0x3F3D5C95u}, {-3.25f, 10.8f, 0x3F2A47CDu},
        {123.456f, -78.9f, 0x3F01F635u}, {0.1f, 0.9f, 0x3EE6628Fu},
    };
    for (const Point& p : points) {
        const float n = Mathf::PerlinNoise(p.x, p.y);
        EXPECT_EQ(Bits(n), p.expected)
            << fmt::format("PerlinNoise({}, {}) = {} = 0x{:08X}", p.x, p.y, n, Bits(n));
    }
}

}  // namespace
