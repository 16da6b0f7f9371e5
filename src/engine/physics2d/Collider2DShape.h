#pragma once
#include <cstdint>

#include "engine/base/Vector2.h"

namespace engine {

// The shape a 2-D collider stands for at a world scale; the world places it in its body's frame.
struct Collider2DShape {
    enum class Kind : uint8_t { Box, Circle };
    Kind kind = Kind::Box;
    Vector2 halfExtents;  // box
    float radius = 0;     // circle
};

}  // namespace engine
