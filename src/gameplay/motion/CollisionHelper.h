#pragma once
#include <span>

#include "engine/base/Ref.h"

namespace engine {
class GameObject;
}

namespace TSGameplay {

class CollisionHelper {
public:
    // Whether the target's collider penetrates the collider of any other listed object within
    // `distance` of it, where they stand now. A target without a collider counts as intersecting;
    // objects destroyed since, without a collider, or farther away are passed over, and so are
    // non-convex mesh colliders, with a line in the console.
    static bool DoesIntersectWithOtherSpawnedObjects(
        engine::GameObject* target, std::span<const engine::Ref<engine::GameObject>> objectsToCheck,
        float distance);
};

}  // namespace TSGameplay
