#pragma once
#include <array>
#include <cstdint>

#include "engine/base/Vector2.h"

namespace engine {

// Settings of the 2-D world (main thread only), read at every fixed step.
//
// Layers: two colliders meet (collide or trigger) when LayersCollide says so. Until the project
// settings carry a 2-D matrix every layer meets every layer; IgnoreLayerCollision changes that at
// run time, and refilters every shape. A game object's layer is read when two shapes' boxes first
// meet: changing the layer of an object whose shapes already overlap others takes effect once they
// part.
class Physics2D {
public:
    static Vector2 gravity() { return s_gravity; }
    static void SetGravity(const Vector2& gravity);
    // Solver iterations per step (Box2D's velocity and position passes); at least 1.
    static int velocityIterations() { return s_velocityIterations; }
    static int positionIterations() { return s_positionIterations; }
    static void SetIterations(int velocity, int position);

    // Layers are 0..31; others are refused with an error.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // The one question the world asks; switching to a shared matrix means changing only this.
    static bool LayersCollide(int layer1, int layer2) {
        if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return true;
        return (s_ignore[static_cast<size_t>(layer1)] & (1u << layer2)) == 0;
    }

    // Defaults back (gravity (0, -9.81), 8 and 3 iterations, every layer meets every layer).
    static void ResetToDefaults();

private:
    static Vector2 s_gravity;
    static int s_velocityIterations;
    static int s_positionIterations;
    static std::array<uint32_t, 32> s_ignore;
};

}  // namespace engine
