#pragma once
#include <limits>
#include <span>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// The 3-D physics world's settings and queries. Main thread only. Queries see every collider in
// the world at its transform's current pose (moved transforms are pushed to the world first).
// Layer masks are bit masks of layer indices. The layer collision matrix starts as the project's
// ("ignoreLayerCollisions" in ProjectSettings.json) and is changed at run time by
// IgnoreLayerCollision, for the 3-D world only; loading the project settings again takes theirs.
class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    // Colliders closer than this count as touching (metres).
    static float defaultContactOffset();
    static void SetDefaultContactOffset(float offset);  // positive and finite

    // The nearest collider the ray meets within maxDistance; direction need not be unit length.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers, bool queryTriggers = true);

    // Whether the two colliders' shapes, placed at the given poses (their own scale and centre
    // kept), overlap; if so, the direction and distance that move `a` out of `b`.
    static bool ComputePenetration(const Collider& a, const Vector3& positionA, const Quaternion& rotationA,
                                   const Collider& b, const Vector3& positionB, const Quaternion& rotationB,
                                   Vector3& direction, float& distance);

    // Colliders in the world that touch or lie inside the sphere, each once.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                int layerMask = AllLayers, bool queryTriggers = true);
    // The same into `results`, allocating nothing; answers how many were written.
    static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers, bool queryTriggers = true);

    // Layers are 0..31; others are refused with an error (and never collide).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static bool LayersCollide(int layer1, int layer2);

    // Pushes moved transforms to the world now (the fixed step does this itself).
    static void SyncTransforms();
};

void RegisterPhysicsTypes();

}  // namespace engine
