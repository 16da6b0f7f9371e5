#include "engine/physics2d/Physics2DWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/base/Delegate.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/detail/Box2DParts.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
Physics2DWorld* s_world = nullptr;

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Whether the transform moved since the pose kept; takes the new pose if so. Exact comparison:
// Vector2's == forgives rounding, and a small move by code must count. No trigonometry unless moved.
// NaN counts as equal to NaN, so a transform left at one is not taken again every step.
bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool TakeMove(const Transform& t, Vector2& position, Quaternion& rotation) {
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (Same(p.x, position.x) && Same(p.y, position.y) && Same(q.x, rotation.x) && Same(q.y, rotation.y) &&
        Same(q.z, rotation.z) && Same(q.w, rotation.w))
        return false;
    position = Vector2(p.x, p.y);
    rotation = q;
    return true;
}

float AngleOf(const Quaternion& q) {
    const Vector3 right = q * Vector3::right();
    return std::atan2(right.y, right.x);
}

void RefuseMove(const GameObject& object) {
    Debug::LogError(
        fmt::format("Physics2D: \"{}\" was moved to a place that is not finite (or beyond 1e18); its body "
                    "stays where it was.",
                    object.name));
}

bool HasBody(b2Fixture* fixture) {
    return ColliderOf(fixture)->attachedRigidbody() != nullptr;
}

GameObject* BodyObjectOf(const Collider2D* c) {
    Rigidbody2D* body = c->attachedRigidbody();
    if (!body || body->gameObject() == c->gameObject()) return nullptr;
    return body->gameObject();
}

Vector2 VelocityOf(const Collider2D* c) {
    Rigidbody2D* body = c ? c->attachedRigidbody() : nullptr;
    return body ? body->velocity() : Vector2();
}

// Trigger pairs Box2D makes no contact for: a kinematic body's shapes against static and other
// kinematic shapes.
class KinematicOverlaps final : public b2QueryCallback {
public:
    KinematicOverlaps(b2Fixture* fixture, std::function<void(b2Fixture*, b2Fixture*)>& found)
        : m_fixture(fixture), m_found(found) {}
    bool ReportFixture(b2Fixture* other) override {
        b2Body* mine = m_fixture->GetBody();
        b2Body* theirs = other->GetBody();
        if (theirs == mine || theirs->GetType() == b2_dynamicBody) return true;
        // Two kinematic bodies find each other twice; the one with the lower address reports.
        if (theirs->GetType() == b2_kinematicBody && !std::less<const b2Body*>()(mine, theirs)) return true;
        if (!m_fixture->IsSensor() && !other->IsSensor()) return true;
        m_found(m_fixture, other);
        return true;
    }

private:
    b2Fixture* m_fixture;
    std::function<void(b2Fixture*, b2Fixture*)>& m_found;
};

// Box2D leaves sleeping bodies alone when a static shape is moved onto them; wake them.
class WakeSleepers final : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        b2Body* body = fixture->GetBody();
        if (body->GetType() != b2_staticBody && !body->IsAwake()) body->SetAwake(true);
        return true;
    }
};

}  // namespace

bool detail::ContactFilter2D::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const GameObject* oa = ColliderOf(a)->gameObject();
    const GameObject* ob = ColliderOf(b)->gameObject();
    return Physics2D::LayersCollide(oa->layer(), ob->layer());
}

void detail::ContactFilter2D::BeginContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (a->IsSensor() || b->IsSensor()) return;
    const b2Vec2 va = a->GetBody()->GetLinearVelocity();
    const b2Vec2 vb = b->GetBody()->GetLinearVelocity();
    touches.push_back(Touch2D{contact, Vector2(va.x, va.y), Vector2(vb.x, vb.y)});
}

void Physics2DWorld::Start() {
    if (s_world) return;
    s_world = new Physics2DWorld();
    // Once per run: a world started again after a shutdown steps once a frame all the same.
    static const bool subscribed = [] {
        Runtime::Hook(FrameHook::Physics2DStep).Subscribe(Delegate<void()>([] {
            if (s_world) s_world->Step(Time::fixedDeltaTime());
        }));
        return true;
    }();
    (void)subscribed;
}

bool Physics2DWorld::IsStarted() {
    return s_world != nullptr;
}

Physics2DWorld& Physics2DWorld::Get() {
    if (!s_world) Start();
    return *s_world;
}

void Physics2DWorld::Shutdown() {
    Physics2DWorld* w = s_world;
    if (!w) return;
    if (w->m_dispatching) {
        Debug::LogError("Physics2DWorld::Shutdown refused: it was called from a physics callback.");
        return;
    }
    // Shapes first, so a body leaving hands none on.
    while (!w->m_statics.empty()) w->DetachCollider(w->m_statics.back().collider);
    for (Rigidbody2D* body : w->m_bodies)
        while (!body->m_colliders.empty()) w->DetachCollider(body->m_colliders.back());
    while (!w->m_bodies.empty()) w->LeaveBody(w->m_bodies.back());
    s_world = nullptr;
    delete w;
}

Physics2DWorld::Physics2DWorld() : m_box2d(std::make_unique<Box2DParts>()) {
    m_box2d->world.SetGravity(b2Vec2(Physics2D::gravity().x, Physics2D::gravity().y));
    m_box2d->world.SetContactFilter(&m_box2d->filter);
    m_box2d->world.SetContactListener(&m_box2d->filter);
}

Physics2DWorld::~Physics2DWorld() = default;

void Physics2DWorld::AddBody(Rigidbody2D* body) {
    body->m_worldIndex = static_cast<uint32_t>(m_bodies.size());
    m_bodies.push_back(body);
    m_box2d->bodyList.push_back(body->m_parts->body);
}

void Physics2DWorld::RemoveBody(Rigidbody2D* body) {
    uint32_t i = body->m_worldIndex;
    if (i >= m_bodies.size() || m_bodies[i] != body) return;
    m_bodies[i] = m_bodies.back();
    m_bodies[i]->m_worldIndex = i;
    m_bodies.pop_back();
    m_box2d->bodyList[i] = m_box2d->bodyList.back();
    m_box2d->bodyList.pop_back();
    body->m_worldIndex = UINT32_MAX;
}

void Physics2DWorld::AddStatic(Collider2D* collider) {
    collider->m_staticIndex = static_cast<uint32_t>(m_statics.size());
    const Transform* t = collider->transform();
    m_statics.push_back({collider, t, t->worldVersion()});
}

void Physics2DWorld::RemoveStatic(Collider2D* collider) {
    uint32_t i = collider->m_staticIndex;
    if (i >= m_statics.size() || m_statics[i].collider != collider) return;
    m_statics[i] = m_statics.back();
    m_statics[i].collider->m_staticIndex = i;
    m_statics.pop_back();
    collider->m_staticIndex = UINT32_MAX;
}

bool Physics2DWorld::Usable(float x, float y, float angle) {
    constexpr float FAR_LIMIT = 1e18f;
    return std::fabs(x) <= FAR_LIMIT && std::fabs(y) <= FAR_LIMIT && std::isfinite(angle);
}

void Physics2DWorld::StartPlace(const GameObject& object, float& x, float& y, float& angle) {
    if (Usable(x, y, angle)) return;
    Debug::LogError(fmt::format(
        "Physics2D: \"{}\" is not at a finite place; it joins the world at the origin.", object.name));
    x = y = angle = 0.0f;
}

void Physics2DWorld::Refilter() {
    for (b2Body* b = m_box2d->world.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void Physics2DWorld::Step(float dt) {
    if (!(dt > 0.0f) || m_dispatching) return;
    const Vector2 g = Physics2D::gravity();
    m_box2d->world.SetGravity(b2Vec2(g.x, g.y));
    Physics2D::SyncWithProject();
    SyncIn(dt);
    // Box2D pairs shapes touched by a type change or a refilter only at the end of its next step;
    // pairing them now lets such a change take effect in this step, like a new shape does.
    const_cast<b2ContactManager&>(m_box2d->world.GetContactManager()).FindNewContacts();
    m_box2d->touches.clear();
    m_box2d->world.Step(dt, Physics2D::velocityIterations(), Physics2D::positionIterations());
    SyncOut();
    CollectPairs();
    Compare();
    Dispatch();
    Validate();
}

void Physics2DWorld::SyncIn(float dt) {
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody2D* rb = m_bodies[i];
        b2Body* body = m_box2d->bodyList[i];
        if (TakeMove(*rb->transform(), rb->m_syncedPosition, rb->m_syncedRotation)) {
            // Moved by code since the last step: the body jumps there.
            const float angle = AngleOf(rb->m_syncedRotation);
            if (Usable(rb->m_syncedPosition.x, rb->m_syncedPosition.y, angle)) {
                rb->m_bodyPosition = rb->m_syncedPosition;
                rb->m_bodyAngle = angle;
                body->SetTransform(b2Vec2(rb->m_bodyPosition.x, rb->m_bodyPosition.y), rb->m_bodyAngle);
                body->SetAwake(true);
            } else {
                RefuseMove(*rb->gameObject());
            }
        }
        if (rb->m_hasMoveTarget || rb->m_hasRotationTarget) {
            // Remember the body's own velocities; the step borrows them to reach the targets.
            const b2Vec2 v = body->GetLinearVelocity();
            rb->m_heldVelocity = Vector2(v.x, v.y);
            rb->m_heldAngularVelocity = body->GetAngularVelocity();
            if (rb->m_hasMoveTarget) {
                const b2Vec2 p = body->GetPosition();
                body->SetLinearVelocity(
                    b2Vec2((rb->m_moveTarget.x - p.x) / dt, (rb->m_moveTarget.y - p.y) / dt));
            }
            if (rb->m_hasRotationTarget) {
                float delta = std::remainder(rb->m_rotationTarget - body->GetAngle(), 2.0f * b2_pi);
                body->SetAngularVelocity(delta / dt);
            }
            body->SetAwake(true);
        }
    }
    for (StaticEntry& e : m_statics) {
        // The pose changes only where the version grows; most static colliders never move.
        const uint32_t version = e.transform->worldVersion();
        if (version == e.version) continue;
        e.version = version;
        Collider2D* c = e.collider;
        if (TakeMove(*e.transform, c->m_syncedPosition, c->m_syncedRotation)) {
            if (!Usable(c->m_syncedPosition.x, c->m_syncedPosition.y, AngleOf(c->m_syncedRotation))) {
                RefuseMove(*c->gameObject());
                continue;
            }
            c->m_parts->ownBody->SetTransform(b2Vec2(c->m_syncedPosition.x, c->m_syncedPosition.y),
                                              AngleOf(c->m_syncedRotation));
            b2AABB box;
            c->m_parts->fixture->GetShape()->ComputeAABB(&box, c->m_parts->ownBody->GetTransform(), 0);
            WakeSleepers wake;
            m_box2d->world.QueryAABB(&wake, box);
        }
    }
}

void Physics2DWorld::SyncOut() {
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody2D* rb = m_bodies[i];
        b2Body* body = m_box2d->bodyList[i];
        if (rb->m_hasMoveTarget || rb->m_hasRotationTarget) {
            // A kinematic body lands exactly on its target; a dynamic one where contacts let it.
            if (body->GetType() == b2_kinematicBody) {
                b2Vec2 p = body->GetPosition();
                float a = body->GetAngle();
                if (rb->m_hasMoveTarget) p = b2Vec2(rb->m_moveTarget.x, rb->m_moveTarget.y);
                if (rb->m_hasRotationTarget) a = rb->m_rotationTarget;
                if (p != body->GetPosition() || a != body->GetAngle()) body->SetTransform(p, a);
            }
            body->SetLinearVelocity(b2Vec2(rb->m_heldVelocity.x, rb->m_heldVelocity.y));
            body->SetAngularVelocity(rb->m_heldAngularVelocity);
            rb->m_hasMoveTarget = false;
            rb->m_hasRotationTarget = false;
        }
        if (!Usable(body->GetPosition().x, body->GetPosition().y, body->GetAngle()) ||
            !Usable(body->GetLinearVelocity().x, body->GetLinearVelocity().y, body->GetAngularVelocity())) {
            // Stopped where it last was rather than writing an overflowed pose out.
            Debug::LogError(fmt::format(
                "Physics2D: \"{}\" left the range the physics can compute; it is stopped where it was.",
                rb->gameObject()->name));
            body->SetTransform(b2Vec2(rb->m_bodyPosition.x, rb->m_bodyPosition.y), rb->m_bodyAngle);
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            body->SetAngularVelocity(0.0f);
            continue;
        }
        const b2Vec2 p = body->GetPosition();
        const float a = body->GetAngle();
        if (p.x == rb->m_bodyPosition.x && p.y == rb->m_bodyPosition.y && a == rb->m_bodyAngle) continue;
        Transform* t = rb->transform();
        Vector3 old = t->position();
        if (a == rb->m_bodyAngle)
            t->SetPosition(Vector3(p.x, p.y, old.z));
        else
            t->SetPositionAndRotation(Vector3(p.x, p.y, old.z),
                                      Quaternion::AngleAxis(a * (180.0f / b2_pi), Vector3::forward()));
        rb->m_bodyPosition = Vector2(p.x, p.y);
        rb->m_bodyAngle = a;
        // What the transform holds now, so the next step sees no move by code.
        TakeMove(*t, rb->m_syncedPosition, rb->m_syncedRotation);
    }
}

void Physics2DWorld::AddPair(Collider2D* a, Collider2D* b, bool trigger, int contact) {
    if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
    Pair pair;
    pair.idA = a->GetInstanceID();
    pair.idB = b->GetInstanceID();
    pair.trigger = trigger;
    pair.a = a;
    pair.b = b;
    pair.bodyObjectA = BodyObjectOf(a);
    pair.bodyObjectB = BodyObjectOf(b);
    pair.contact = contact;
    m_current.push_back(std::move(pair));
}

void Physics2DWorld::CollectPairs() {
    m_current.clear();
    std::vector<b2Contact*>& contacts = m_box2d->contacts;
    contacts.clear();
    for (b2Contact* c = m_box2d->world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        // Box2D only pairs shapes when one body is dynamic, so the body rules hold already.
        const bool trigger = fa->IsSensor() || fb->IsSensor();
        if (trigger && !HasBody(fa) && !HasBody(fb)) continue;
        int contact = -1;
        if (!trigger) {
            contact = static_cast<int>(contacts.size());
            contacts.push_back(c);
        }
        AddPair(ColliderOf(fa), ColliderOf(fb), trigger, contact);
    }
    for (size_t i = 0; i < m_bodies.size(); ++i)
        if (m_box2d->bodyList[i]->GetType() == b2_kinematicBody) CollectKinematicTriggers(i);
    std::sort(m_current.begin(), m_current.end(), [](const Pair& x, const Pair& y) {
        if (x.idA != y.idA) return x.idA < y.idA;
        if (x.idB != y.idB) return x.idB < y.idB;
        return x.trigger < y.trigger;
    });
}

void Physics2DWorld::CollectKinematicTriggers(size_t index) {
    std::function<void(b2Fixture*, b2Fixture*)> found = [this](b2Fixture* mine, b2Fixture* other) {
        Collider2D* a = ColliderOf(mine);
        Collider2D* b = ColliderOf(other);
        if (!Physics2D::LayersCollide(a->gameObject()->layer(), b->gameObject()->layer())) return;
        if (!b2TestOverlap(mine->GetShape(), 0, other->GetShape(), 0, mine->GetBody()->GetTransform(),
                           other->GetBody()->GetTransform()))
            return;
        AddPair(a, b, true, -1);
    };
    for (b2Fixture* f = m_box2d->bodyList[index]->GetFixtureList(); f; f = f->GetNext()) {
        KinematicOverlaps query(f, found);
        m_box2d->world.QueryAABB(&query, f->GetAABB(0));
    }
}

void Physics2DWorld::Compare() {
    m_events.clear();
    auto less = [](const Pair& x, const Pair& y) {
        if (x.idA != y.idA) return x.idA < y.idA;
        if (x.idB != y.idB) return x.idB < y.idB;
        return x.trigger < y.trigger;
    };
    size_t i = 0;
    size_t j = 0;
    while (i < m_previous.size() || j < m_current.size()) {
        if (j == m_current.size() || (i < m_previous.size() && less(m_previous[i], m_current[j]))) {
            // Parted (or one side left the world). A destroyed collider reports nothing more.
            const Pair& gone = m_previous[i++];
            if (gone.trigger && gone.a && gone.b)
                m_events.push_back(PendingEvent{EventKind::TriggerExit, gone, {}, {}});
        } else if (i == m_previous.size() || less(m_current[j], m_previous[i]) || !m_previous[i].a ||
                   !m_previous[i].b) {
            // New; or the kept pair's colliders are gone, so it cannot be this one (ids are never
            // reused, but a pair is the same only for the same live colliders).
            if (i < m_previous.size() && !less(m_current[j], m_previous[i])) ++i;
            Pair& fresh = m_current[j++];
            PendingEvent event{
                fresh.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, fresh, {}, {}};
            if (!fresh.trigger) {
                // Read the contact now: a callback may remove the shapes and with them the contact.
                b2Contact* contact = m_box2d->contacts[static_cast<size_t>(fresh.contact)];
                Collider2D* a = fresh.a.Get();
                Collider2D* b = fresh.b.Get();
                event.forA.m_collider = b;
                event.forA.m_otherCollider = a;
                event.forB.m_collider = a;
                event.forB.m_otherCollider = b;
                // The velocities as the shapes met; the solver has already acted on them since.
                Vector2 va = VelocityOf(a);
                Vector2 vb = VelocityOf(b);
                for (const detail::Touch2D& touch : m_box2d->touches) {
                    if (touch.contact != contact) continue;
                    const bool same = ColliderOf(touch.contact->GetFixtureA()) == a;
                    va = same ? touch.velocityA : touch.velocityB;
                    vb = same ? touch.velocityB : touch.velocityA;
                    break;
                }
                event.forA.m_relativeVelocity = vb - va;
                event.forB.m_relativeVelocity = va - vb;
                b2WorldManifold manifold;
                contact->GetWorldManifold(&manifold);
                const int count = std::min<int>(contact->GetManifold()->pointCount,
                                                static_cast<int>(Collision2D::MAX_CONTACTS));
                // Box2D's normal points from its fixture A to B; each side is told it pointing at itself.
                const bool aFirst = ColliderOf(contact->GetFixtureA()) == a;
                const Vector2 n(manifold.normal.x, manifold.normal.y);
                const Vector2 towardsA = aFirst ? Vector2(-n.x, -n.y) : n;
                for (int k = 0; k < count; ++k) {
                    const Vector2 point(manifold.points[k].x, manifold.points[k].y);
                    event.forA.m_contacts[static_cast<size_t>(k)] = ContactPoint2D{point, towardsA};
                    event.forB.m_contacts[static_cast<size_t>(k)] =
                        ContactPoint2D{point, Vector2(-towardsA.x, -towardsA.y)};
                }
                event.forA.m_contactCount = static_cast<size_t>(count);
                event.forB.m_contactCount = static_cast<size_t>(count);
            }
            m_events.push_back(std::move(event));
        } else {
            ++i;
            ++j;
        }
    }
    for (Pair& p : m_current) p.contact = -1;
    m_box2d->touches.clear();
    m_previous.swap(m_current);
}

void Physics2DWorld::Dispatch() {
    // Callbacks may add, remove or switch colliders and bodies; the world is not stepping now, and
    // every receiver and collider is looked up again before each call.
    m_dispatching = true;
    // Exits first, so a pair that changed kind (trigger to solid) is left before it is met again.
    for (size_t k = 0; k < 2 * m_events.size(); ++k) {
        const bool exits = k < m_events.size();
        const PendingEvent& event = m_events[exits ? k : k - m_events.size()];
        if (exits != (event.kind == EventKind::TriggerExit)) continue;
        // Both colliders are looked up again before each of the (up to) four sends.
        auto send = [&](bool sideA, GameObject* bodyObject) {
            Collider2D* a = event.pair.a.Get();
            Collider2D* b = event.pair.b.Get();
            if (!a || !b) return;
            if (sideA)
                Send(event.kind, a, bodyObject, b, &event.forA);
            else
                Send(event.kind, b, bodyObject, a, &event.forB);
        };
        send(true, nullptr);
        if (GameObject* o = event.pair.bodyObjectA.Get()) send(true, o);
        send(false, nullptr);
        if (GameObject* o = event.pair.bodyObjectB.Get()) send(false, o);
    }
    m_events.clear();
    m_dispatching = false;
}

void Physics2DWorld::Send(EventKind kind, Collider2D* self, GameObject* bodyObject, Collider2D* other,
                          const Collision2D* collision) {
    GameObject* object = bodyObject ? bodyObject : self->gameObject();
    if (!object || object->lifeState() >= LifeState::Disabling) return;
    m_receivers.clear();
    for (const auto& component : object->components())
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) m_receivers.emplace_back(behaviour);
    Ref<Collider2D> otherRef(other);
    for (size_t r = 0; r < m_receivers.size(); ++r) {
        Behaviour* receiver = m_receivers[r].Get();
        Collider2D* o = otherRef.Get();
        if (!receiver || !o || o->lifeState() >= LifeState::Disabling) return;
        // Awake ones, disabled ones too (so a script can switch itself on in response), never
        // one on its way out or on an object switched off by an earlier call.
        if (!receiver->IsAwake() || !receiver->gameObject()->activeInHierarchy()) continue;
        switch (kind) {
            case EventKind::TriggerEnter:
                receiver->OnTriggerEnter2D(*o);
                break;
            case EventKind::TriggerExit:
                receiver->OnTriggerExit2D(*o);
                break;
            case EventKind::CollisionEnter:
                receiver->OnCollisionEnter2D(*collision);
                break;
        }
    }
}

}  // namespace engine
