#pragma once
#include <cstdint>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

namespace engine {

// Pseudo-random numbers from xorshift128. Only integer arithmetic, comparisons and sqrt go into the
// results, so a seed gives the same sequence on every compiler and platform. The static functions share
// one generator meant for the main thread; code that wants its own stream owns a Random::Generator.
class Random {
public:
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    class Generator {
    public:
        explicit Generator(uint32_t seed = 0) { InitState(seed); }

        void InitState(uint32_t seed);
        State state() const { return m_state; }
        // An all-zero state would only ever yield zeros; it is refused with an error.
        void SetState(const State& state);

        uint32_t NextUInt();
        // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
        int Range(int minInclusive, int maxExclusive);
        // Uniform in [minInclusive, maxInclusive] (either order).
        float Range(float minInclusive, float maxInclusive);
        // Uniform in [0, 1], both ends included.
        float value();
        Vector3 insideUnitSphere();
        Vector2 insideUnitCircle();
        Vector3 onUnitSphere();
        // Uniformly distributed over all rotations.
        Quaternion rotation();

    private:
        State m_state;
    };

    Random() = delete;

    static void InitState(uint32_t seed) { Shared().InitState(seed); }
    static State state() { return Shared().state(); }
    static void SetState(const State& state) { Shared().SetState(state); }
    static int Range(int minInclusive, int maxExclusive) {
        return Shared().Range(minInclusive, maxExclusive);
    }
    static float Range(float minInclusive, float maxInclusive) {
        return Shared().Range(minInclusive, maxInclusive);
    }
    static float value() { return Shared().value(); }
    static Vector3 insideUnitSphere() { return Shared().insideUnitSphere(); }
    static Vector2 insideUnitCircle() { return Shared().insideUnitCircle(); }
    static Vector3 onUnitSphere() { return Shared().onUnitSphere(); }
    static Quaternion rotation() { return Shared().rotation(); }

    // Seeded from the system at first use, so runs differ unless InitState is called.
    static Generator& Shared();
};

}  // namespace engine
