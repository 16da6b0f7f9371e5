#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/physics2d/Collision2D.h"

class b2World;
class b2Body;
class b2Contact;

namespace engine {

class Behaviour;
class Collider2D;
class GameObject;
class Rigidbody2D;

// Owns the Box2D world and runs it in the engine's fixed step (the PhysicsStep hook): transforms
// moved by code into the bodies, one world step of Time::fixedDeltaTime, moved bodies back into
// their transforms, then the contact callbacks. Engine-internal: components reach it, scripts use
// the components and Physics2D. Main thread only. Created on first use, with no cost before.
//
// Per step it costs O(bodies + static colliders) for the syncs, Box2D's own step, and
// O(p log p) for the p touching pairs it compares with the last step's; in steady state it
// allocates nothing (its lists keep their capacity).
class Physics2DWorld {
public:
    static Physics2DWorld& Get();
    // Null until something used the 2-D world.
    static Physics2DWorld* Existing();

    // Whether Box2D can take a place: it asserts on values that are not finite, and its squared
    // distances overflow beyond 1e18.
    static bool Usable(float x, float y, float angle);
    // The place to put a new Box2D body: the transform's, or the origin (with an error) if unusable.
    static void StartPlace(const GameObject& object, float& x, float& y, float& angle);

    b2World& world() { return *m_world; }
    void AddBody(Rigidbody2D* body);
    void RemoveBody(Rigidbody2D* body);
    void AddStatic(Collider2D* collider);
    void RemoveStatic(Collider2D* collider);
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
        b2Contact* contact = nullptr;  // for solid pairs, valid only until the step's callbacks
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
    void AddPair(Collider2D* a, Collider2D* b, bool trigger, b2Contact* contact);
    void CollectKinematicTriggers(Rigidbody2D* body);
    void Compare();
    void Dispatch();
    void Send(EventKind kind, Collider2D* self, GameObject* bodyObject, Collider2D* other,
              const Collision2D* collision);
    // Checks the lists against each other after a step; only in the checked builds.
    void Validate() const;

    std::unique_ptr<b2World> m_world;
    struct Touch {
        b2Contact* contact;
        Vector2 velocityA;
        Vector2 velocityB;
    };
    struct Filter;
    std::vector<Touch> m_touches;  // solid pairs that began touching in this step
    std::unique_ptr<Filter> m_filter;
    std::vector<Rigidbody2D*> m_bodies;
    std::vector<Collider2D*> m_statics;
    std::vector<Pair> m_previous;  // sorted
    std::vector<Pair> m_current;
    std::vector<PendingEvent> m_events;
    std::vector<Ref<Behaviour>> m_receivers;
    bool m_dispatching = false;
};

}  // namespace engine
