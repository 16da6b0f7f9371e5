#pragma once
// Engine-internal: the Box2D side of the 2-D world. Included by the 2-D physics sources only,
// never by a public header.
#include <box2d/box2d.h>

#include <vector>

#include "engine/base/PartsPool.h"
#include "engine/base/Vector2.h"
#include "engine/physics2d/Physics2DWorld.h"

namespace engine {
namespace detail {

// What the world made for a body in it (Box2D's world owns the body itself).
struct Body2DParts {
    b2Body* body = nullptr;
};

// What the world made for a collider in it: its fixture, and the static body of its own when it
// has no Rigidbody2D.
struct Collider2DParts {
    b2Fixture* fixture = nullptr;
    b2Body* ownBody = nullptr;
};

// A solid pair that began touching in this step, with the velocities the bodies met at.
struct Touch2D {
    b2Contact* contact;
    Vector2 velocityA;
    Vector2 velocityB;
};

// Only the layers decide; fixtures of one body never meet (Box2D sees to that).
// Also notes the velocities of solid pairs as they start touching, before the solver changes them.
struct ContactFilter2D final : public b2ContactFilter, public b2ContactListener {
    explicit ContactFilter2D(std::vector<Touch2D>& list) : touches(list) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    std::vector<Touch2D>& touches;
};

}  // namespace detail

struct Physics2DWorld::Box2DParts {
    std::vector<detail::Touch2D> touches;  // solid pairs that began touching in this step
    std::vector<b2Contact*> contacts;      // of this step's solid pairs, by Pair::contact
    std::vector<b2Body*> bodyList;         // the bodies' Box2D bodies, in the order of m_bodies
    detail::ContactFilter2D filter{touches};
    b2World world{b2Vec2(0.0f, 0.0f)};
    PartsPool<detail::Body2DParts> bodies;
    PartsPool<detail::Collider2DParts> colliders;
};

}  // namespace engine
