#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/savedata/Base64.h"

namespace {

using TSCore::SaveData::Base64;

std::vector<uint8_t> Bytes(std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(Base64Test, MatchesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},  // the two characters past the letters and digits
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(plain), encoded) << plain;
        EXPECT_EQ(Base64::Decode(encoded), Bytes(plain)) << encoded;
    }
}

TEST(Base64Test, RandomBytesRoundTrip) {
    std::mt19937 rng(7);
    for (size_t length = 0; length < 300; ++length) {
        std::vector<uint8_t> bytes(length);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        const std::string text = Base64::Encode(bytes);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(Base64::Decode(text), bytes) << "length " << length;
    }
}

TEST(Base64Test, RefusesAnythingButCanonicalPaddedText) {
    const std::vector<std::string> bad = {
        "Zg",    // missing padding
        "Zg=",   // short padding
        "Z===",  // too much padding
        "====",
        "=Zg=",      // padding first
        "Zg==Zg==",  // padding in the middle
        "Zm9v====", "Zg=a",
        "Zm9-",  // URL-safe alphabet
        "Zm9_",
        "Zm9v\n",  // whitespace is not skipped
        " Zm9v",    "Zm 9v", "Zm9\xc3\xa9", std::string("Zm9\0", 4),
    };
    for (const auto& text : bad) EXPECT_EQ(Base64::Decode(text), std::nullopt) << text;
}

TEST(Base64Test, IgnoresUnusedBitsOfTheLastCharacter) {
    // "Zh==" carries bits past the one byte it encodes; common decoders read it as "f" too.
    EXPECT_EQ(Base64::Decode("Zh=="), Bytes("f"));
    EXPECT_EQ(Base64::Decode("Zm9="), Bytes("fo"));
}

}  // namespace
