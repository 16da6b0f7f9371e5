#include "gameplay/motion/TSEase.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/anim/AnimationCurve.h"
#include "engine/content/TypeRegistry.h"

namespace TSGameplay {

namespace {
constexpr float PI = 3.1415927f;

float Pow2(float exponent) {
    return std::exp2(exponent);
}

// Adding 1.5 * 2^23 rounds a float below 2^22 in size to the nearest integer and leaves that
// integer in the low bits of the sum's mantissa: no conversion instruction, no library call, no
// branch, and a NaN stays a NaN.
constexpr float ROUNDER = 12582912.0f;
constexpr uint32_t SIGN_BIT = 0x80000000u;
constexpr uint32_t ONE_BITS = 0x3F800000u;

// The elastic shapes' wave, 2^y * sin(pi * h), negated when `sign` is SIGN_BIT.
// 2^y = 2^n * 2^f with n = round(y), |f| <= 1/2; h = k + s with k an integer, |s| <= 1/2, and
// sin(pi h) = (-1)^k sin(pi s). 2^n and (-1)^k go into the bits of one float (exponent and sign),
// so the only work in floats is two short polynomials, evaluated in pairs (Estrin) so that their
// steps do not wait on one another: 2^f of degree 5 (relative error 1e-7) and sin(pi s) odd of
// degree 9 (error 7e-9), or with SHORT_SINE of degree 7 (error 6e-7, for the in-out shape, whose
// wave is halved and which has the most other work). Taking the angle in half turns keeps the
// reduction exact. n is clamped to the normal range, so far outside the eases' domain the power
// saturates instead of wrapping.
template <bool SHORT_SINE = false>
inline float Pow2TimesSinHalfTurns(float y, float h, uint32_t sign) {
    const float yRounded = y + ROUNDER;
    const float f = y - (yRounded - ROUNDER);
    // Subtracted unsigned: for any float, even one far out of range, the difference is defined.
    int32_t n = static_cast<int32_t>(std::bit_cast<uint32_t>(yRounded) - std::bit_cast<uint32_t>(ROUNDER));
    n = n < -126 ? -126 : n;
    n = n > 127 ? 127 : n;
    const float hRounded = h + ROUNDER;
    const float s = h - (hRounded - ROUNDER);
    sign ^= std::bit_cast<uint32_t>(hRounded) << 31;
    const float scale = std::bit_cast<float>((static_cast<uint32_t>(n + 127) << 23) ^ sign);

    const float f2 = f * f;
    const float pow2 = (1.0f + f * 6.931469776e-01f) + f2 * ((2.402224209e-01f + f * 5.550733743e-02f) +
                                                             f2 * (9.671512640e-03f + f * 1.326472722e-03f));
    const float z = s * s;
    const float z2 = z * z;
    const float sine = SHORT_SINE
                           ? s * ((3.141582022e+00f + z * -5.167142796e+00f) +
                                  z2 * (2.541899028e+00f + z * -5.546361974e-01f))
                           : s * ((3.141592520e+00f + z * -5.167703656e+00f) +
                                  z2 * ((2.549985001e+00f + z * -5.977979765e-01f) + z2 * 7.678086004e-02f));
    return (pow2 * scale) * sine;
}

// 0 at x = 0 and 1 at x = 1 exactly (the formulas are 2^-10 away there), compared as bits.
inline float ExactEnds(float x, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    if ((bits << 1) == 0) return 0.0f;
    if (bits == ONE_BITS) return 1.0f;
    return value;
}
}  // namespace

TSEase::EaseFunction TSEase::GetEase(Type type) {
    switch (type) {
        case Type::LINEAR:
            return &Linear;
        case Type::IN_SINE:
            return &EaseInSine;
        case Type::OUT_SINE:
            return &EaseOutSine;
        case Type::IN_OUT_SINE:
            return &EaseInOutSine;
        case Type::IN_BACK:
            return &EaseInBack;
        case Type::OUT_BACK:
            return &EaseOutBack;
        case Type::IN_OUT_BACK:
            return &EaseInOutBack;
        case Type::IN_QUAD:
            return &EaseInQuad;
        case Type::OUT_QUAD:
            return &EaseOutQuad;
        case Type::IN_OUT_QUAD:
            return &EaseInOutQuad;
        case Type::IN_CUBIC:
            return &EaseInCubic;
        case Type::OUT_CUBIC:
            return &EaseOutCubic;
        case Type::IN_OUT_CUBIC:
            return &EaseInOutCubic;
        case Type::IN_QUART:
            return &EaseInQuart;
        case Type::OUT_QUART:
            return &EaseOutQuart;
        case Type::IN_OUT_QUART:
            return &EaseInOutQuart;
        case Type::IN_QUINT:
            return &EaseInQuint;
        case Type::OUT_QUINT:
            return &EaseOutQuint;
        case Type::IN_OUT_QUINT:
            return &EaseInOutQuint;
        case Type::IN_EXPO:
            return &EaseInExpo;
        case Type::OUT_EXPO:
            return &EaseOutExpo;
        case Type::IN_OUT_EXPO:
            return &EaseInOutExpo;
        case Type::IN_CIRC:
            return &EaseInCirc;
        case Type::OUT_CIRC:
            return &EaseOutCirc;
        case Type::IN_OUT_CIRC:
            return &EaseInOutCirc;
        case Type::IN_ELASTIC:
            return &EaseInElastic;
        case Type::OUT_ELASTIC:
            return &EaseOutElastic;
        case Type::IN_OUT_ELASTIC:
            return &EaseInOutElastic;
        case Type::IN_BOUNCE:
            return &EaseInBounce;
        case Type::OUT_BOUNCE:
            return &EaseOutBounce;
        case Type::IN_OUT_BOUNCE:
            return &EaseInOutBounce;
    }
    return &Linear;
}

TSEase::EaseFunction TSEase::GetEase(const engine::AnimationCurve* curve) {
    if (curve == nullptr || curve->length() == 0) return &Linear;
    return [copy = *curve](float value) { return copy.Evaluate(value); };
}

float TSEase::Linear(float x) {
    return x;
}

float TSEase::EaseInSine(float x) {
    return 1.0f - std::cos(x * PI / 2.0f);
}
float TSEase::EaseOutSine(float x) {
    return std::sin(x * PI / 2.0f);
}
float TSEase::EaseInOutSine(float x) {
    return -(std::cos(PI * x) - 1.0f) / 2.0f;
}

float TSEase::EaseInBack(float x) {
    return IN_BACK_C3 * x * x * x - IN_BACK_C1 * x * x;
}
float TSEase::EaseOutBack(float x) {
    const float u = x - 1.0f;
    return 1.0f + OUT_BACK_C3 * u * u * u + OUT_BACK_C1 * u * u;
}
float TSEase::EaseInOutBack(float x) {
    constexpr float C2 = IN_OUT_BACK_C2;
    if (x < 0.5f) {
        const float u = 2.0f * x;
        return u * u * ((C2 + 1.0f) * u - C2) / 2.0f;
    }
    const float u = 2.0f * x - 2.0f;
    return (u * u * ((C2 + 1.0f) * u + C2) + 2.0f) / 2.0f;
}

float TSEase::EaseInQuad(float x) {
    return x * x;
}
float TSEase::EaseOutQuad(float x) {
    return 1.0f - (1.0f - x) * (1.0f - x);
}
float TSEase::EaseInOutQuad(float x) {
    if (x < 0.5f) return 2.0f * x * x;
    const float u = 2.0f - 2.0f * x;
    return 1.0f - u * u / 2.0f;
}

float TSEase::EaseInCubic(float x) {
    return x * x * x;
}
float TSEase::EaseOutCubic(float x) {
    const float u = 1.0f - x;
    return 1.0f - u * u * u;
}
float TSEase::EaseInOutCubic(float x) {
    if (x < 0.5f) return 4.0f * x * x * x;
    const float u = 2.0f - 2.0f * x;
    return 1.0f - u * u * u / 2.0f;
}

float TSEase::EaseInQuart(float x) {
    return x * x * x * x;
}
float TSEase::EaseOutQuart(float x) {
    const float u = 1.0f - x;
    return 1.0f - u * u * u * u;
}
float TSEase::EaseInOutQuart(float x) {
    if (x < 0.5f) return 8.0f * x * x * x * x;
    const float u = 2.0f - 2.0f * x;
    return 1.0f - u * u * u * u / 2.0f;
}

float TSEase::EaseInQuint(float x) {
    return x * x * x * x * x;
}
float TSEase::EaseOutQuint(float x) {
    const float u = 1.0f - x;
    return 1.0f - u * u * u * u * u;
}
float TSEase::EaseInOutQuint(float x) {
    if (x < 0.5f) return 16.0f * x * x * x * x * x;
    const float u = 2.0f - 2.0f * x;
    return 1.0f - u * u * u * u * u / 2.0f;
}

float TSEase::EaseInExpo(float x) {
    return x == 0.0f ? 0.0f : Pow2(10.0f * x - 10.0f);
}
float TSEase::EaseOutExpo(float x) {
    return x == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * x);
}
float TSEase::EaseInOutExpo(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    if (x < 0.5f) return Pow2(20.0f * x - 10.0f) / 2.0f;
    return (2.0f - Pow2(10.0f - 20.0f * x)) / 2.0f;
}

float TSEase::EaseInCirc(float x) {
    return 1.0f - std::sqrt(1.0f - x * x);
}
float TSEase::EaseOutCirc(float x) {
    return std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f));
}
float TSEase::EaseInOutCirc(float x) {
    if (x < 0.5f) return (1.0f - std::sqrt(1.0f - (2.0f * x) * (2.0f * x))) / 2.0f;
    const float u = 2.0f - 2.0f * x;
    return (std::sqrt(1.0f - u * u) + 1.0f) / 2.0f;
}

// The angles are (10x - 10.75) * 2pi/3, (10x - 0.75) * 2pi/3 and (20x - 11.125) * 2pi/4.5, written
// in half turns about the point where the decay is 1, so the argument keeps its precision there.
float TSEase::EaseInElastic(float x) {
    const float u = x - 1.0f;
    return ExactEnds(x, Pow2TimesSinHalfTurns(10.0f * u, u * (20.0f / 3.0f) - 0.5f, SIGN_BIT));
}
float TSEase::EaseOutElastic(float x) {
    return ExactEnds(x, Pow2TimesSinHalfTurns(-10.0f * x, x * (20.0f / 3.0f) - 0.5f, 0u) + 1.0f);
}
// Both halves share the wave; the decay is 2^(-20 |x - 1/2|), halved and negated before the
// middle, halved and offset by 1 after it.
float TSEase::EaseInOutElastic(float x) {
    const float v = x - 0.5f;
    const float half = std::copysign(0.5f, v);
    const float wave = Pow2TimesSinHalfTurns<true>(-20.0f * std::fabs(v), v * (80.0f / 9.0f) - 0.5f, 0u);
    return ExactEnds(x, half * wave + (0.5f + half));
}

float TSEase::EaseInBounce(float x) {
    return 1.0f - EaseOutBounce(1.0f - x);
}
float TSEase::EaseOutBounce(float x) {
    constexpr float N1 = OUT_BOUNCE_N1;
    constexpr float D1 = OUT_BOUNCE_D1;
    if (x < 1.0f / D1) return N1 * x * x;
    if (x < 2.0f / D1) {
        const float u = x - 1.5f / D1;
        return N1 * u * u + 0.75f;
    }
    if (x < 2.5f / D1) {
        const float u = x - 2.25f / D1;
        return N1 * u * u + 0.9375f;
    }
    const float u = x - 2.625f / D1;
    return N1 * u * u + 0.984375f;
}
float TSEase::EaseInOutBounce(float x) {
    if (x < 0.5f) return (1.0f - EaseOutBounce(1.0f - 2.0f * x)) / 2.0f;
    return (1.0f + EaseOutBounce(2.0f * x - 1.0f)) / 2.0f;
}

void TSEase::RegisterTypeNames() {
    using T = Type;
    engine::TypeRegistry::RegisterEnum<T>({{"LINEAR", T::LINEAR},
                                           {"IN_SINE", T::IN_SINE},
                                           {"OUT_SINE", T::OUT_SINE},
                                           {"IN_OUT_SINE", T::IN_OUT_SINE},
                                           {"IN_BACK", T::IN_BACK},
                                           {"OUT_BACK", T::OUT_BACK},
                                           {"IN_OUT_BACK", T::IN_OUT_BACK},
                                           {"IN_QUAD", T::IN_QUAD},
                                           {"OUT_QUAD", T::OUT_QUAD},
                                           {"IN_OUT_QUAD", T::IN_OUT_QUAD},
                                           {"IN_CUBIC", T::IN_CUBIC},
                                           {"OUT_CUBIC", T::OUT_CUBIC},
                                           {"IN_OUT_CUBIC", T::IN_OUT_CUBIC},
                                           {"IN_QUART", T::IN_QUART},
                                           {"OUT_QUART", T::OUT_QUART},
                                           {"IN_OUT_QUART", T::IN_OUT_QUART},
                                           {"IN_QUINT", T::IN_QUINT},
                                           {"OUT_QUINT", T::OUT_QUINT},
                                           {"IN_OUT_QUINT", T::IN_OUT_QUINT},
                                           {"IN_EXPO", T::IN_EXPO},
                                           {"OUT_EXPO", T::OUT_EXPO},
                                           {"IN_OUT_EXPO", T::IN_OUT_EXPO},
                                           {"IN_CIRC", T::IN_CIRC},
                                           {"OUT_CIRC", T::OUT_CIRC},
                                           {"IN_OUT_CIRC", T::IN_OUT_CIRC},
                                           {"IN_ELASTIC", T::IN_ELASTIC},
                                           {"OUT_ELASTIC", T::OUT_ELASTIC},
                                           {"IN_OUT_ELASTIC", T::IN_OUT_ELASTIC},
                                           {"IN_BOUNCE", T::IN_BOUNCE},
                                           {"OUT_BOUNCE", T::OUT_BOUNCE},
                                           {"IN_OUT_BOUNCE", T::IN_OUT_BOUNCE}});
}

}  // namespace TSGameplay
