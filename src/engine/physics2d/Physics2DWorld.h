#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/physics2d/Collision2D.h"

namespace engine {

class Behaviour;
class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;
enum class ForceMode2D;

// Owns the Box2D world and every object in it, and runs it in the engine's fixed step (the PhysicsStep hook):
// transforms moved by code into the bodies, one world step of Time::fixedDeltaTime, moved bodies back into
// their transforms, then the contact callbacks. Engine-internal: components hold their settings and
// a handle and reach their live state through it; scripts use the components and Physics2D. Main thread only.
// Created on first use, with no cost before.
//
// Per step it costs O(bodies + static colliders) for the syncs, Box2D's own step, and
// O(p log p) for the p touching pairs it compares with the last step's; in steady state it
// allocates nothing (its lists keep their capacity).
//
// Lifetime, as every engine world: Start() makes it and joins the frame (first use starts it too),
// IsStarted() answers without making it, Shutdown() drops every Box2D object: each body and
// collider leaves the world without callbacks, and rejoins a world started later when next enabled.
class Physics2DWorld {
public:
    static void Start();
    static bool IsStarted();
    static void Shutdown();
    // The world, started if it was not.
    static Physics2DWorld& Get();

    // Whether Box2D can take a place: it asserts on values that are not finite, and its squared
    // distances overflow beyond 1e18.
    static bool Usable(float x, float y, float angle);
    // The place to put a new Box2D body: the transform's, or the origin (with an error) if unusable.
    static void StartPlace(const GameObject& object, float& x, float& y, float& angle);

    // A body joins on enable: its Box2D body is made, and colliders below whose nearest body it now
    // is move onto it. Leaving (disable, destroy) hands its colliders to a parent body or makes
    // them static, keeping its velocities for a later return.
    void JoinBody(Rigidbody2D* body);
    void LeaveBody(Rigidbody2D* body);
    // Kind, gravity scale, drags and frozen rotation from the body's settings; wakes it.
    void ApplyBodySettings(Rigidbody2D* body);
    // The same without the kind or waking (a setting other than kinematic changed).
    void UpdateBodySettings(Rigidbody2D* body);
    // The mass as given, spread like the shapes' areas (Box2D would derive it from them).
    void ApplyBodyMass(Rigidbody2D* body);
    // Live state of a body in the world (IsInWorld); angles in radians.
    Vector2 BodyVelocity(const Rigidbody2D& body) const;
    void SetBodyVelocity(Rigidbody2D& body, const Vector2& velocity);
    float BodyAngularVelocity(const Rigidbody2D& body) const;
    void SetBodyAngularVelocity(Rigidbody2D& body, float radiansPerSecond);
    Vector2 BodyPosition(const Rigidbody2D& body) const;
    float BodyAngle(const Rigidbody2D& body) const;
    bool BodyIsDynamic(const Rigidbody2D& body) const;
    void AddBodyForce(Rigidbody2D& body, const Vector2& force, ForceMode2D mode);
    void WakeBody(Rigidbody2D& body);
    bool BodyIsAwake(const Rigidbody2D& body) const;

    // Makes a collider's shape: on the nearest body in the world, or on a static body of its own.
    void AttachCollider(Collider2D* collider);
    void DetachCollider(Collider2D* collider);
    // Trigger flag, friction and bounciness from the collider's settings.
    void UpdateColliderMaterial(Collider2D& collider);
    Bounds ColliderBounds(const Collider2D& collider) const;

    // Asks every shape's pairs again whether their layers meet.
    void Refilter();

    // One step of `dt` seconds with its callbacks; the hook calls it with Time::fixedDeltaTime.
    void Step(float dt);

    size_t bodyCount() const { return m_bodies.size(); }
    size_t staticCount() const { return m_statics.size(); }

private:
    Physics2DWorld();
    ~Physics2DWorld();

    // A touching pair, the lower instance id first.
    struct Pair {
        int idA = 0;
        int idB = 0;
        bool trigger = false;
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        Ref<GameObject> bodyObjectA;  // the body's object, when it is not the collider's own
        Ref<GameObject> bodyObjectB;
        int contact = -1;  // for solid pairs, the step's contact list index, until its callbacks
    };
    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
    struct PendingEvent {
        EventKind kind;
        Pair pair;
        Collision2D forA;  // what each side is told of a collision
        Collision2D forB;
    };

    void SyncIn(float dt);
    void SyncOut();
    void CollectPairs();
    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    void AddStatic(Collider2D* collider);
    void RemoveStatic(Collider2D* collider);
    void AddPair(Collider2D* a, Collider2D* b, bool trigger, int contact);
    // The shapes of the body at that place in the list.
    void CollectKinematicTriggers(size_t index);
    void Compare();
    void Dispatch();
    void Send(EventKind kind, Collider2D* self, GameObject* bodyObject, Collider2D* other,
              const Collision2D* collision);
    // Checks the lists against each other after a step; only in the checked builds.
    void Validate() const;

    struct Box2DParts;
    std::unique_ptr<Box2DParts> m_box2d;
    std::vector<Rigidbody2D*> m_bodies;
    // A static collider beside its transform and the transform's version when last compared, so
    // the step's check for moves reads the array and one word of each transform; only a changed
    // version goes on to compare the pose.
    struct StaticEntry {
        Collider2D* collider;
        const Transform* transform;
        uint32_t version;
    };
    std::vector<StaticEntry> m_statics;
    std::vector<Pair> m_previous;  // sorted
    std::vector<Pair> m_current;
    std::vector<PendingEvent> m_events;
    std::vector<Ref<Behaviour>> m_receivers;
    bool m_dispatching = false;
};

}  // namespace engine
