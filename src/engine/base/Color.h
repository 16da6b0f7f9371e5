#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Vector4.h"

namespace engine {

// Linear RGBA with float channels, nominally in [0,1] (HDR values above 1 are allowed).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}  // NOLINT: implicit like Vector4
    constexpr operator Vector4() const { return {r, g, b, a}; }            // NOLINT

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // Deliberately warm, not pure (1, 1, 0): content is authored against this value.
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }

    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const {
        const float m = r > g ? r : g;
        return m > b ? m : b;
    }

    // Hue, saturation and value of the colour's RGB, each in [0,1] (hue 0 = red, 1/3 = green);
    // value is the largest channel, so it exceeds 1 for HDR colours. Grey has hue and saturation 0.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    // Opaque colour from hue (wrapped into [0,1)), saturation and value (clamped to [0,1]; value
    // is only clamped below when hdr, so it may brighten past 1).
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);

    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits of either case); nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view text);
    // "#RRGGBBAA" (or "#RRGGBB"), uppercase, channels clamped to [0,1] and rounded to 8 bits.
    std::string ToHex(bool includeAlpha = true) const;
    std::string ToString() const;

    constexpr Color& operator+=(const Color& o) { return r += o.r, g += o.g, b += o.b, a += o.a, *this; }
    constexpr Color& operator-=(const Color& o) { return r -= o.r, g -= o.g, b -= o.b, a -= o.a, *this; }
    constexpr Color& operator*=(float s) { return r *= s, g *= s, b *= s, a *= s, *this; }
    constexpr Color& operator*=(const Color& o) { return r *= o.r, g *= o.g, b *= o.b, a *= o.a, *this; }
};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}
constexpr Color operator/(const Color& c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
// Same tolerance as Vector4.
constexpr bool operator==(const Color& x, const Color& y) {
    return Vector4(x) == Vector4(y);
}
constexpr bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

std::ostream& operator<<(std::ostream& os, const Color& c);

}  // namespace engine
