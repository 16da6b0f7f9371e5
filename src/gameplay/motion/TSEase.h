#pragma once
#include <functional>

namespace engine {
class AnimationCurve;
}

namespace TSGameplay {

// Easing shapes: each maps a normalised time x (0 at the start, 1 at the end) to a progress value,
// 0 at x = 0 and 1 at x = 1. All arithmetic is single precision and the argument is not clamped:
// outside 0..1 the formulas extrapolate (the circular ones give NaN once their root goes negative).
class TSEase {
public:
    // Stored as an int in content.
    enum class Type : int {
        LINEAR = 0,
        IN_SINE = 1,
        OUT_SINE = 2,
        IN_OUT_SINE = 3,
        IN_BACK = 4,
        OUT_BACK = 5,
        IN_OUT_BACK = 6,
        IN_QUAD = 7,
        OUT_QUAD = 8,
        IN_OUT_QUAD = 9,
        IN_CUBIC = 10,
        OUT_CUBIC = 11,
        IN_OUT_CUBIC = 12,
        IN_QUART = 13,
        OUT_QUART = 14,
        IN_OUT_QUART = 15,
        IN_QUINT = 16,
        OUT_QUINT = 17,
        IN_OUT_QUINT = 18,
        IN_EXPO = 19,
        OUT_EXPO = 20,
        IN_OUT_EXPO = 21,
        IN_CIRC = 22,
        OUT_CIRC = 23,
        IN_OUT_CIRC = 24,
        IN_ELASTIC = 25,
        OUT_ELASTIC = 26,
        IN_OUT_ELASTIC = 27,
        IN_BOUNCE = 28,
        OUT_BOUNCE = 29,
        IN_OUT_BOUNCE = 30,
    };

    // A plain function pointer is stored inline; only a curve's copy allocates, once.
    using EaseFunction = std::function<float(float value)>;

    static constexpr float IN_BACK_C1 = 1.70158f;
    static constexpr float OUT_BACK_C1 = 1.70158f;
    static constexpr float IN_OUT_BACK_C1 = 1.70158f;
    static constexpr float IN_BACK_C3 = 2.70158f;
    static constexpr float OUT_BACK_C3 = 2.70158f;
    static constexpr float IN_OUT_BACK_C2 = 2.5949094f;
    static constexpr float OUT_BOUNCE_N1 = 7.5625f;
    static constexpr float OUT_BOUNCE_D1 = 2.75f;

    // The types' names as content spells them ("OUT_CUBIC"), for components with a Type field to
    // call from their Describe.
    static void RegisterTypeNames();

    // Any value outside the enumeration gives Linear. Fetch once per animation, not per frame.
    static EaseFunction GetEase(Type type);
    // Evaluates a copy of the curve, so the function stays valid after the curve's owner is gone.
    // Without a curve (null, or a curve with no keys) it is Linear.
    static EaseFunction GetEase(const engine::AnimationCurve* curve);

    static float Linear(float x);
    static float EaseInSine(float x);
    static float EaseOutSine(float x);
    static float EaseInOutSine(float x);
    static float EaseInBack(float x);
    static float EaseOutBack(float x);
    static float EaseInOutBack(float x);
    static float EaseInQuad(float x);
    static float EaseOutQuad(float x);
    static float EaseInOutQuad(float x);
    static float EaseInCubic(float x);
    static float EaseOutCubic(float x);
    static float EaseInOutCubic(float x);
    static float EaseInQuart(float x);
    static float EaseOutQuart(float x);
    static float EaseInOutQuart(float x);
    static float EaseInQuint(float x);
    static float EaseOutQuint(float x);
    static float EaseInOutQuint(float x);
    static float EaseInExpo(float x);
    static float EaseOutExpo(float x);
    static float EaseInOutExpo(float x);
    static float EaseInCirc(float x);
    static float EaseOutCirc(float x);
    static float EaseInOutCirc(float x);
    static float EaseInElastic(float x);
    static float EaseOutElastic(float x);
    static float EaseInOutElastic(float x);
    static float EaseInBounce(float x);
    static float EaseOutBounce(float x);
    static float EaseInOutBounce(float x);
};

}  // namespace TSGameplay
