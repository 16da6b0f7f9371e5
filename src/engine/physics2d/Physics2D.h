#pragma once
#include <array>
#include <cstdint>

#include "engine/base/Vector2.h"

namespace engine {

// Settings of the 2-D world (main thread only), read at every fixed step.
//
// Layers: two colliders meet (collide or trigger) when LayersCollide says so. The 2-D matrix starts
// as the project's (ProjectSettings' "ignoreLayerCollisions", shared with the 3-D world) and is the
// 2-D world's own from then on: IgnoreLayerCollision changes it, and not the 3-D one, and
// refilters every shape. Loading the project settings again takes their matrix (the run-time
// changes are dropped) and refilters at the next step. A game object's layer is read when two
// shapes' boxes first meet: changing the layer of an object whose shapes already overlap others
// takes effect once they part.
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
    // The one question the world asks (layers outside 0..31 meet everything).
    static bool LayersCollide(int layer1, int layer2);
    // Takes the project's matrix if it changed since last taken, refiltering a live world; the
    // world calls it before each step, so Box2D never pairs under a stale matrix.
    static void SyncWithProject();

    // Defaults back (gravity (0, -9.81), 8 and 3 iterations, the project's layer matrix).
    static void ResetToDefaults();

private:
    static Vector2 s_gravity;
    static int s_velocityIterations;
    static int s_positionIterations;
    static std::array<uint32_t, 32> s_collides;
    static uint32_t s_matrixVersion;  // the project's matrix version s_collides was taken at
    // Copies the project's matrix; answers whether that changed s_collides.
    static bool TakeProjectMatrix();
};

}  // namespace engine
