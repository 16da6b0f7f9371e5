/*
 * Checks Color's constants, blending, arithmetic and its conversions to and from hex text and HSV.
 * Most tests run a table of cases through one function, and the conversions are also run back
 * again to show that the two directions agree. Channels may leave the range 0 to 1 in arithmetic
 * and HDR colours; ToHex clamps them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace {

using engine::Color;

TEST(Color, DefaultsAndConstants) {
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
    EXPECT_EQ(Color(), Color::black());
    EXPECT_EQ(Color::clear().a, 0.0f);
    // The hex digits give green 235 and blue 4, so this yellow is not the pure (1, 1, 0).
    EXPECT_EQ(Color::yellow().ToHex(false), "#FFEB04");
    EXPECT_EQ(Color::gray(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::magenta(), Color(1, 0, 1, 1));
}

TEST(Color, LerpClampsAndMovesAllFourChannels) {
    const Color a(0, 0, 0, 0), b(1, 0.5f, 0.25f, 1);
    struct Case {
        float t;
        Color clamped, unclamped;
    };
    const std::vector<Case> cases = {
        {0, a, a},
        {0.5f, {0.5f, 0.25f, 0.125f, 0.5f}, {0.5f, 0.25f, 0.125f, 0.5f}},
        {1, b, b},
        {-1, a, {-1, -0.5f, -0.25f, -1}},
        {2, b, {2, 1, 0.5f, 2}},
    };
    // Lerp limits t to 0..1 while LerpUnclamped extends the line. For t = 2 the first stops at b
    // and the second gives twice b, because a is zero.
    for (const Case& c : cases) {
        EXPECT_EQ(Color::Lerp(a, b, c.t), c.clamped) << c.t;
        EXPECT_EQ(Color::LerpUnclamped(a, b, c.t), c.unclamped) << c.t;
    }
}

TEST(Color, OperatorsAndVector4Conversion) {
    const Color c(0.2f, 0.4f, 0.6f, 0.8f);
    // Sums are not clamped: blue becomes 1.2 and alpha 1.6.
    EXPECT_EQ(c + c, Color(0.4f, 0.8f, 1.2f, 1.6f));
    EXPECT_EQ(c - c, Color::clear());
    EXPECT_EQ(c * 0.5f, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(c * Color(1, 0, 0.5f, 1), Color(0.2f, 0, 0.3f, 0.8f));
    const engine::Vector4 v = c;
    EXPECT_EQ(v, engine::Vector4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(Color(v), c);
}

TEST(Color, FromHexParsesEveryForm) {
    struct Case {
        std::string text;
        Color expected;
    };
    // Short forms double each digit, so f stands for ff. A fourth or eighth digit position adds
    // alpha, as in 80 for 128 / 255; without it alpha is 1.
    const std::vector<Case> cases = {
        {"#FF0000", Color::red()},
        {"#00ff00", Color::green()},
        {"#0000FF80", Color(0, 0, 1, 128.0f / 255.0f)},
        {"#fff", Color::white()},
        {"#0000", Color::clear()},
        {"#61ff8c", Color(0x61 / 255.0f, 1, 0x8c / 255.0f)},
    };
    for (const Case& c : cases) {
        const std::optional<Color> parsed = Color::FromHex(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(Color, FromHexRejectsMalformedText) {
    // Only 3, 4, 6 or 8 digits are accepted. The texts with a space, a minus or 0x inside have the
    // right length of six, so they must fail on their characters; a lenient number parser could
    // take some of them.
    for (const char* text : {"", "#", "FF0000", "#FF000", "#FF00000", "#GG0000", "#FF0000FF00", " #FF0000",
                             "#FF0000 ", "#FF 000", "#-10000", "#0x1234", "red"}) {
        EXPECT_FALSE(Color::FromHex(text).has_value()) << '"' << text << '"';
    }
}

TEST(Color, ToHexRoundsClampsAndRoundTrips) {
    EXPECT_EQ(Color::red().ToHex(), "#FF0000FF");
    // Red 2 is clamped to FF and green -1 to 00. Blue is 0.5 * 255 = 127.5, which rounds up to
    // 128, or 80 in hex.
    EXPECT_EQ(Color(2, -1, 0.5f, 1).ToHex(), "#FF0080FF");
    EXPECT_EQ(Color(0, 0, 0, 0).ToHex(false), "#000000");
    for (const char* text : {"#12AB9F", "#00000000", "#7F7F7F80", "#FAFAFA"}) {
        const std::optional<Color> c = Color::FromHex(text);
        ASSERT_TRUE(c.has_value());
        // Nine characters are the # and eight digits, so alpha is written only for texts that had
        // it.
        EXPECT_EQ(c->ToHex(std::string(text).size() == 9), text);
    }
}

TEST(Color, HsvRoundTripsAndKnownColours) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // For (1, 0, 0.5) the hue is (0 - 0.5) / 1 = -0.5 sixths, which wraps to 5.5 / 6 = 11/12.
    // Saturation is the spread over the largest channel: (2, 1, 1) gives 1 / 2.
    const std::vector<Case> cases = {
        {Color::red(), 0, 1, 1},
        {Color::green(), 1.0f / 3, 1, 1},
        {Color::blue(), 2.0f / 3, 1, 1},
        {{1, 0, 0.5f}, 11.0f / 12, 1, 1},  // just short of red again
        {{0.5f, 0.25f, 0.25f}, 0, 0.5f, 0.5f},
        {Color::gray(), 0, 0, 0.5f},  // no hue for grey
        {Color::black(), 0, 0, 0},
        {{2, 1, 1}, 0, 0.5f, 2},  // HDR: value above 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgb.ToString());
        // Starting at -1, which no case expects, shows an output that was not written.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        // HSV carries no alpha, so 1 is expected back. The case with value 2 also shows that HDR
        // is on by default.
        EXPECT_EQ(Color::HSVToRGB(h, s, v), Color(c.rgb.r, c.rgb.g, c.rgb.b, 1));
    }
    // Hue wraps; saturation clamps; value clamps to 1 only without HDR.
    EXPECT_EQ(Color::HSVToRGB(1.0f + 1.0f / 3, 1, 1), Color::green());
    // -1/3 wraps to 2/3, which is blue.
    EXPECT_EQ(Color::HSVToRGB(-1.0f / 3, 1, 1), Color::blue());
    EXPECT_EQ(Color::HSVToRGB(0, 5, 1), Color::red());
    EXPECT_EQ(Color::HSVToRGB(0, 0, 3, false), Color::white());
    EXPECT_EQ(Color::HSVToRGB(0, 0, 3, true), Color(3, 3, 3, 1));
    // A hue that is not a number gives black instead of spreading into the channels.
    EXPECT_EQ(Color::HSVToRGB(std::nanf(""), 1, 1), Color::black());
    // Alpha does not take part.
    float h, s, v;
    Color::RGBToHSV({0, 1, 0, 0.25f}, h, s, v);
    EXPECT_EQ(Color::HSVToRGB(h, s, v).a, 1.0f);
}

}  // namespace
