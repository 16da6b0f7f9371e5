#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Object.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/physics/Collision.h"

namespace engine {

class Behaviour;
class CharacterJoint;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
enum class ForceMode;
namespace detail {
struct BulletAccess;
}  // namespace detail

// Owns every live Bullet object of the 3-D world; components hold only their settings, a handle
// and a place in its lists, and reach their live state through it. Main thread only.
//
// Lifetime, as every engine world (render, audio, 2-D physics): Start() makes it and joins the
// frame (first use starts it too), IsStarted() answers without making it, Shutdown() drops every
// Bullet object: each body, collider and joint leaves the world without callbacks, and rejoins a
// world started later when it is next enabled.
//
// One fixed step (the PhysicsStep frame hook, after every FixedUpdate): push moved transforms and
// queued moves to Bullet, one Bullet step of Time::fixedDeltaTime, write dynamic bodies back to
// their transforms, then report pairs that began (OnCollisionEnter, OnTriggerEnter) and trigger
// pairs that ended (OnTriggerExit). Pairs are kept sorted from step to step, so a step allocates
// nothing once its buffers have grown to the scene.
//
// Pairing: colliders whose layers meet, with a rigid body on at least one side; two solids only
// when one body is dynamic. A collider that leaves the world takes its pairs with it, silently.
class PhysicsWorld {
public:
    static void Start();
    static bool IsStarted();
    static void Shutdown();
    // The world, started if it was not.
    static PhysicsWorld& Get();

    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    // Kinematic/dynamic, mass or constraints changed on a body in the world.
    void RefreshBody(Rigidbody* body);
    void AddJoint(CharacterJoint* joint);
    void RemoveJoint(CharacterJoint* joint);

    void Step(float seconds);
    void SyncTransforms();
    void SetGravity(const Vector3& gravity);
    void ApplyBodyGravity(Rigidbody* body);

    // The live state of a body in the world (IsInWorld), for Rigidbody.
    Vector3 BodyVelocity(const Rigidbody& body) const;
    Vector3 BodyAngularVelocity(const Rigidbody& body) const;
    void SetBodyVelocity(Rigidbody& body, const Vector3& velocity);
    void SetBodyAngularVelocity(Rigidbody& body, const Vector3& velocity);
    Vector3 BodyPosition(const Rigidbody& body) const;
    Quaternion BodyRotation(const Rigidbody& body) const;
    void AddBodyForce(Rigidbody& body, const Vector3& force, ForceMode mode);
    void AddBodyTorque(Rigidbody& body, const Vector3& torque, ForceMode mode);
    void WakeBody(Rigidbody& body);
    bool BodyIsSleeping(const Rigidbody& body) const;
    // The box around a collider in the world (IsInWorld).
    Bounds ColliderBounds(const Collider& collider) const;

private:
    friend struct detail::BulletAccess;
    // A body whose step overflowed goes back to its transform's pose, stopped.
    void ResetRunaway(Rigidbody* b);
    PhysicsWorld();
    struct Pair {
        uint64_t key;  // both instance ids, lower first
        bool trigger;
        Collider* a;
        Collider* b;
        ObjectHandle ha, hb;
        int manifold;  // index in Bullet's manifold list, while the step collects pairs
        bool swapped;  // a is the manifold's second object
    };
    struct Event {
        enum class Kind : uint8_t { CollisionEnter, TriggerEnter, TriggerExit } kind;
        ObjectHandle a, b;
        uint32_t contactStart, contactCount;
        Vector3 relativeVelocity;  // of a relative to b
    };
    static bool PairLess(const Pair& x, const Pair& y) {
        return x.key != y.key ? x.key < y.key : x.trigger < y.trigger;
    }
    void AddOwnObject(Collider* collider, const Vector3& scale);
    void AttachToBody(Collider* collider, Rigidbody* body, const Vector3& scale);
    void DetachFromBody(Collider* collider);
    void RebuildBodyShape(Rigidbody* body);
    void AddBodyToBullet(Rigidbody* body);
    void TryJoin(CharacterJoint* joint);
    void Unjoin(CharacterJoint* joint);
    void UnjoinBody(Rigidbody* body);
    void PlaceTriggers(Rigidbody* body);
    struct OwnEntry;
    // A watched transform (one carrying a static collider) moved or changed its object's layer.
    static void OnTransformNotice(Transform* transform);
    // A static collider moved, resized or relayered since the last step.
    void SyncStatic(OwnEntry& entry, int layer, uint32_t version);
    void CollectPairs();
    void Dispatch();
    void SendCollision(Collider* self, Collider* other, uint32_t start, uint32_t count, bool flip,
                       const Vector3& relativeVelocity);
    void SendTrigger(Collider* self, Collider* other, bool enter);
    template <class Fn>
    void ForEachAwakeBehaviour(GameObject* object, Fn&& fn);
    void PurgePairs(const Collider* collider);
    // Checks the lists against each other after a step; only in the checked builds.
    void Validate() const;

    // What the step reads of a static collider that noticed a move or a new layer.
    struct OwnEntry {
        Collider* collider;
        const Transform* transform;
        const GameObject* object;
        uint32_t syncedVersion;  // transform version last pushed to Bullet
        int layer;               // its object's layer when last paired
    };

    struct BulletParts;
    std::unique_ptr<BulletParts> m_bullet;
    std::vector<OwnEntry> m_own;  // static colliders (own Bullet objects not following a body)
    // Transforms of static colliders changed since the last sync, each once; a slot is cleared
    // (null) when its transform stops carrying a static collider before the sync.
    std::vector<Transform*> m_noticed;
    std::vector<Rigidbody*> m_bodies;
    std::vector<CharacterJoint*> m_joints;
    std::vector<Pair> m_pairs, m_previous;
    std::vector<Event> m_events;
    std::vector<ContactPoint> m_contacts, m_flipped;
    std::vector<ObjectHandle> m_receivers;
    bool m_dispatching = false;
};

}  // namespace engine
