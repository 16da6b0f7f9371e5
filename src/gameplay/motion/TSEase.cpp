#include "gameplay/motion/TSEase.h"

#include <cmath>

#include "engine/anim/AnimationCurve.h"

namespace TSGameplay {

namespace {
constexpr float PI = 3.1415927f;
constexpr float C4 = 2.0943952f;  // 2π / 3
constexpr float C5 = 1.3962635f;  // 2π / 4.5

float Pow2(float exponent) {
    return std::exp2(exponent);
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

float TSEase::EaseInElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return -Pow2(10.0f * x - 10.0f) * std::sin((10.0f * x - 10.75f) * C4);
}
float TSEase::EaseOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return Pow2(-10.0f * x) * std::sin((10.0f * x - 0.75f) * C4) + 1.0f;
}
float TSEase::EaseInOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    if (x < 0.5f) return -(Pow2(20.0f * x - 10.0f) * std::sin((20.0f * x - 11.125f) * C5)) / 2.0f;
    return Pow2(10.0f - 20.0f * x) * std::sin((20.0f * x - 11.125f) * C5) / 2.0f + 1.0f;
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

}  // namespace TSGameplay
