#include "engine/base/Random.h"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/base/Debug.h"

namespace engine {

void Random::Generator::InitState(uint32_t seed) {
    // The Mersenne Twister seeding recurrence spreads one word into four; the state is never all zero.
    m_state.s0 = seed;
    m_state.s1 = m_state.s0 * 1812433253u + 1u;
    m_state.s2 = m_state.s1 * 1812433253u + 1u;
    m_state.s3 = m_state.s2 * 1812433253u + 1u;
}

void Random::Generator::SetState(const State& state) {
    if (state == State{}) {
        Debug::LogError("Random::SetState: an all-zero state is not valid; the state was left unchanged");
        return;
    }
    m_state = state;
}

uint32_t Random::Generator::NextUInt() {
    const uint32_t t = m_state.s0 ^ (m_state.s0 << 11);
    m_state.s0 = m_state.s1;
    m_state.s1 = m_state.s2;
    m_state.s2 = m_state.s3;
    m_state.s3 ^= (m_state.s3 >> 19) ^ t ^ (t >> 8);
    return m_state.s3;
}

int Random::Generator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the low values that would make some results one draw more likely than others.
    const uint32_t threshold = (0u - span) % span;
    uint32_t r;
    do {
        r = NextUInt();
    } while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

float Random::Generator::Range(float minInclusive, float maxInclusive) {
    const float v = minInclusive + (maxInclusive - minInclusive) * value();
    // Rounding in the product may step just past an end.
    const float lo = std::fmin(minInclusive, maxInclusive);
    const float hi = std::fmax(minInclusive, maxInclusive);
    return std::fmin(std::fmax(v, lo), hi);
}

float Random::Generator::value() {
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

// Rejection sampling rather than trigonometry or cbrt, whose last bits vary between math libraries.
Vector3 Random::Generator::insideUnitSphere() {
    for (;;) {
        const Vector3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::Generator::insideUnitCircle() {
    for (;;) {
        const Vector2 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::Generator::onUnitSphere() {
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float sqr = p.sqrMagnitude();
        // Points near the centre have an unreliable direction.
        if (sqr > 1e-4f) return p / std::sqrt(sqr);
    }
}

Quaternion Random::Generator::rotation() {
    // A uniform point of the 4D ball, pushed out to the sphere, is a uniform rotation.
    for (;;) {
        const Quaternion q{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f,
                           value() * 2.0f - 1.0f};
        const float sqr = Quaternion::Dot(q, q);
        if (sqr > 1e-4f && sqr <= 1.0f) {
            const float n = std::sqrt(sqr);
            return {q.x / n, q.y / n, q.z / n, q.w / n};
        }
    }
}

namespace {
uint32_t SystemSeed() {
    uint32_t seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        seed ^= std::random_device{}();
    } catch (...) {
        // No entropy source: the clock alone still varies between runs.
    }
    return seed;
}
}  // namespace

Random::Generator& Random::Shared() {
    static Generator s_generator(SystemSeed());
    return s_generator;
}

}  // namespace engine
