/*
 * Converts colours to and from hex text and HSV, and prints them. Hex output goes through ToByte,
 * so a round trip through hex keeps 8 bits per channel and loses anything above 1. Both HSV
 * directions treat hue as six sectors of the circle and scale it to [0,1] at the interface.
 */
#include "engine/base/Color.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>

#include "engine/base/Mathf.h"

namespace engine {

namespace {

// Returns -1 for a non-hex character, which FromHex turns into nullopt.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamping comes before scaling, so an HDR 2.0 gives 255 and the result always fits two hex
// digits; 0.5 becomes 127.5 and rounds to 128.
int ToByte(float channel) {
    return static_cast<int>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 1, so the forms without an alpha digit come out opaque.
    std::array<float, 4> values{0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < channels; ++i) {
        int value;
        if (shortForm) {
            const int d = HexDigit(text[i]);
            if (d < 0) return std::nullopt;
            value = d * 17;  // 0xF -> 0xFF
        } else {
            const int hi = HexDigit(text[2 * i]);
            const int lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            value = hi * 16 + lo;
        }
        values[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{values[0], values[1], values[2], values[3]};
}

std::string Color::ToHex(bool includeAlpha) const {
    if (includeAlpha)
        return fmt::format("#{:02X}{:02X}{:02X}{:02X}", ToByte(r), ToByte(g), ToByte(b), ToByte(a));
    return fmt::format("#{:02X}{:02X}{:02X}", ToByte(r), ToByte(g), ToByte(b));
}

std::string Color::ToString() const {
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a);
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a);
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float maxC = std::max({rgb.r, rgb.g, rgb.b});
    const float minC = std::min({rgb.r, rgb.g, rgb.b});
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    // Grey has no hue, and returning here also avoids dividing by zero below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sixths;  // hue in sixths of the circle
    if (maxC == rgb.r)
        sixths = (rgb.g - rgb.b) / delta;
    else if (maxC == rgb.g)
        sixths = 2.0f + (rgb.b - rgb.r) / delta;
    else
        sixths = 4.0f + (rgb.r - rgb.g) / delta;
    h = sixths / 6.0f;
    // Only the red case can go negative: (1, 0, 0.5) gives -0.5 sixths, about -0.083, which wraps
    // to 0.917.
    if (h < 0.0f) h += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1, which has to become 0.
    if (h >= 1.0f) h -= 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    // NaN and infinity must stop here, since converting them to int below is undefined.
    if (!std::isfinite(h) || !std::isfinite(s) || !std::isfinite(v)) return black();
    h -= std::floor(h);
    s = std::clamp(s, 0.0f, 1.0f);
    v = hdr ? std::max(v, 0.0f) : std::clamp(v, 0.0f, 1.0f);
    const float sixths = h * 6.0f;
    // The modulo catches a hue that rounded up to 1 in the wrap: 6 becomes sector 0, red again.
    const int sector = static_cast<int>(sixths) % 6;
    const float f = sixths - std::floor(sixths);
    // p is the lowest channel, q falls across a sector and t rises. Hue 0.25 at full s and v is
    // 1.5 sixths: sector 1, f 0.5, q 0.5, giving (0.5, 1, 0).
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

}  // namespace engine
