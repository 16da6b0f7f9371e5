#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Vector3.h"

namespace engine {

// The shape a collider stands for at a world scale, in the sizes the physics world builds its own
// shape from (already scaled and held within the range it can compute).
struct ColliderShape {
    enum class Kind : uint8_t { None, Box, Sphere, Capsule, Hull };
    Kind kind = Kind::None;       // None: no shape yet (a mesh collider without points)
    Vector3 halfExtents;          // box
    float radius = 0;             // sphere, capsule
    float straight = 0;           // capsule: the straight part between the caps
    int axis = 1;                 // capsule: 0 x, 1 y, 2 z
    std::vector<Vector3> points;  // hull
};

}  // namespace engine
