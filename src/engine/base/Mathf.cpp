/*
 * Stateless scalar maths for stepping, wrapping, easing, rounding and 2D gradient noise, so calls
 * may come in any order. The angle functions form a chain: Repeat folds a difference into one
 * period, DeltaAngle makes it a signed shortest turn, and MoveTowardsAngle and LerpAngle add some
 * of that turn to the start angle. The integer conversions round in float first, then share one
 * saturating cast. The noise hashes lattice corners through a fixed table and blends their
 * gradients in double.
 */
#include "engine/base/Mathf.h"

#include <array>
#include <cstdint>

namespace engine {

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself prevents overshoot and ends a repeated approach on the exact value.
    // A negative maxDelta never passes this test, so it moves current away from target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Only the close case returns target as given; otherwise the result is not wrapped. From 350
    // to 10, delta is 20: a maxDelta of 5 gives 355, and one of 30 gives 10.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Mathf::Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    // The comparison is strict, so without the absolute floor two zeros would test 0 < 0 and count
    // as different.
    return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
}

float Mathf::Repeat(float t, float length) {
    // floor rounds downwards, so negative input wraps up: Repeat(-30, 360) is -30 + 360 = 330. The
    // clamp absorbs rounding just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // Exactly 180 stays positive. From 10 to 350 the wrapped difference is 340, which becomes -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// Halving a tie moves it off the .5 mark: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 *
// round(1.75) = 4.
float Mathf::Round(float f) {
    const float r = std::round(f);
    // std::round takes halves away from zero; ties go to the even neighbour instead.
    if (std::fabs(f - std::trunc(f)) == 0.5f) return 2.0f * std::round(f * 0.5f);
    return r;
}

namespace {
int SaturateToInt(float f) {
    // NaN fails both range comparisons below, so it must be caught before the cast, where it would
    // be undefined.
    if (std::isnan(f)) return 0;
    // 2^31 is exactly representable; anything at or beyond it would overflow the cast.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}
}  // namespace

int Mathf::RoundToInt(float f) {
    return SaturateToInt(Round(f));
}
int Mathf::FloorToInt(float f) {
    return SaturateToInt(std::floor(f));
}
int Mathf::CeilToInt(float f) {
    return SaturateToInt(std::ceil(f));
}

namespace {
// Ken Perlin's reference permutation.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The masks wrap xi + 1 from 256 back to 0, so neighbouring cells agree on their shared corners
// and the pattern repeats every 256 units.
int Hash(int xi, int yi) {
    return kPermutation[(kPermutation[xi & 255] + yi) & 255];
}

// Eight gradients of length <= sqrt(2), which keeps the raw noise inside [-1, 1].
double Gradient(int hash, double x, double y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

double Fade(double t) {
    // First and second derivatives are zero at 0 and 1, which hides creases at cell borders.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Lattice coordinate reduced to the 256 period without overflowing for large inputs.
int LatticeIndex(double floored) {
    return static_cast<int>(floored - 256.0 * std::floor(floored / 256.0)) & 255;
}
}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const double fx = std::floor(static_cast<double>(x));
    const double fy = std::floor(static_cast<double>(y));
    // At whole coordinates dx, dy and both fades are 0, so n is 0 and the result is exactly 0.5.
    const double dx = x - fx;
    const double dy = y - fy;
    const int xi = LatticeIndex(fx);
    const int yi = LatticeIndex(fy);
    const double u = Fade(dx);
    const double v = Fade(dy);
    const double n00 = Gradient(Hash(xi, yi), dx, dy);
    const double n10 = Gradient(Hash(xi + 1, yi), dx - 1.0, dy);
    const double n01 = Gradient(Hash(xi, yi + 1), dx, dy - 1.0);
    const double n11 = Gradient(Hash(xi + 1, yi + 1), dx - 1.0, dy - 1.0);
    const double nx0 = n00 + u * (n10 - n00);
    const double nx1 = n01 + u * (n11 - n01);
    const double n = nx0 + v * (nx1 - nx0);
    return Clamp01(static_cast<float>((n + 1.0) * 0.5));
}

}  // namespace engine
