#pragma once
#include <cmath>
#include <limits>

namespace engine {

// Float helpers with the usual game-engine semantics (clamped lerps, angles in degrees).
class Mathf {
public:
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive float (a denormal), not machine epsilon.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    // Where value lies between a and b, clamped to [0,1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Relative tolerance, with a tiny absolute floor so values near zero still compare.
    static bool Approximately(float a, float b);

    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // t bounced back and forth between 0 and length.
    static float PingPong(float t, float length);
    // Hermite interpolation with zero slope at both ends.
    static float SmoothStep(float from, float to, float t);
    // Shortest signed difference target - current, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float LerpAngle(float a, float b, float t);

    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    // Rounds halves to even. Saturate to the int range; NaN gives 0.
    static float Round(float f);
    static int RoundToInt(float f);
    static int FloorToInt(float f);
    static int CeilToInt(float f);

    // 2D gradient noise in [0,1]; the same input gives the same output on every platform.
    static float PerlinNoise(float x, float y);
};

}  // namespace engine
