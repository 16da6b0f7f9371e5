/*
 * Tests one object for overlap with a list of others, cheap checks first: the distance between
 * positions, then the penetration of the two colliders. The first hit ends the search.
 */
#include "gameplay/motion/CollisionHelper.h"

#include "engine/base/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace TSGameplay {

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(
    engine::GameObject* target, std::span<const engine::Ref<engine::GameObject>> objectsToCheck,
    float distance) {
    engine::Collider* collider = target ? target->GetComponent<engine::Collider>() : nullptr;
    // A caller that retries positions until the answer is false needs a target with a collider, or
    // it never gets there.
    if (!collider) return true;
    const engine::Transform* self = target->transform();
    for (const engine::Ref<engine::GameObject>& ref : objectsToCheck) {
        engine::GameObject* other = ref.Get();
        if (!other || other == target) continue;
        const engine::Transform* at = other->transform();
        // Compares squares to avoid a root, between object positions and not surfaces. At distance
        // 5, an offset of (3, 0, 4) gives 25 and is passed over.
        if ((at->position() - self->position()).sqrMagnitude() >= distance * distance) continue;
        engine::Collider* otherCollider = other->GetComponent<engine::Collider>();
        if (!otherCollider) continue;
        if (auto* mesh = dynamic_cast<engine::MeshCollider*>(otherCollider); mesh && !mesh->convex()) {
            engine::Debug::Log("Overlapping will happen. " + other->name + " needs a convex mesh collider");
            continue;
        }
        // The call fills these in, but only its yes or no is used.
        engine::Vector3 direction;
        float depth = 0;
        if (engine::Physics::ComputePenetration(*collider, self->position(), self->rotation(), *otherCollider,
                                                at->position(), at->rotation(), direction, depth))
            return true;
    }
    return false;
}

}  // namespace TSGameplay
