/*
 * Runs the 3-D physics world on Bullet: mirrors colliders, rigidbodies and character joints as
 * Bullet objects, steps them, and reports contacts and trigger overlaps to scripts. A collider
 * with no body in the world above it gets a static object of its own; under a body, a solid
 * becomes a child of the body's compound shape and a trigger gets an object that follows the body.
 * A step pushes changed transforms in, applies queued moves, simulates, writes poses back,
 * compares touching pairs with the last step's, then calls the scripts. Scripts may change the
 * world, so events carry handles that are resolved again before use.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/app/ProjectSettings.h"
#include "engine/app/Runtime.h"
#include "engine/base/Assert.h"
#include "engine/base/Debug.h"
#include "engine/base/PartsPool.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletParts.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// What a Bullet object's user index says it stands for.
constexpr int OWN_COLLIDER = 1;
// The user pointer is then a Rigidbody, while with OWN_COLLIDER it is a Collider. ColliderOf and
// ShouldPair cast by this index alone, so the index and the pointer must be set together.
constexpr int BODY = 2;

// Null before Start and again after Shutdown. The step hook stays subscribed after a shutdown, so
// it tests this pointer before stepping.
PhysicsWorld* s_world = nullptr;

// The centre is scaled and turned with the object; the scale itself stays out of the pose, as it
// is built into the shape. An unrotated object at (5, 0, 0) with scale (2, 1, 1) and centre (1, 0,
// 0) gives a pose at (7, 0, 0).
btTransform ColliderPose(const Collider& c, const Vector3& center) {
    const Transform* t = c.transform();
    const Quaternion r = t->rotation();
    return BulletMath::Pose(t->position() + r * Vector3::Scale(center, t->lossyScale()), r);
}
btTransform TransformPose(const Transform* t) {
    return BulletMath::Pose(t->position(), t->rotation());
}

// Beyond this the squared distances Bullet works with overflow a float.
constexpr btScalar FAR_LIMIT = 1e18f;
// Scales past this make shapes whose sizes overflow the same way.
constexpr float SCALE_LIMIT = 1e6f;

// Whether Bullet can work with the pose: one NaN or overflow spreads to every body it touches.
// Checked for every body after every step, so without a branch per number: an infinity or a NaN
// times zero is a NaN, which no comparison passes.
bool Usable(const btTransform& pose) {
    const btVector3& o = pose.getOrigin();
    const btMatrix3x3& m = pose.getBasis();
    float spoiled = 0;
    for (int r = 0; r < 3; ++r) spoiled += m[r][0] * 0.0f + m[r][1] * 0.0f + m[r][2] * 0.0f;
    // A NaN in the origin fails these comparisons by itself, so only the basis needs the
    // multiplication by zero.
    return spoiled == 0 && std::fabs(o.x()) <= FAR_LIMIT && std::fabs(o.y()) <= FAR_LIMIT &&
           std::fabs(o.z()) <= FAR_LIMIT;
}
// Velocities have to be finite but have no upper limit here: 1e30 passes, an infinity or a NaN
// does not.
bool Usable(const btVector3& v) {
    return v.x() * 0.0f + v.y() * 0.0f + v.z() * 0.0f == 0;
}

// A scale that is not a number builds nothing (size 0); a huge one is held at the limit.
Vector3 ShapeScale(const Vector3& s) {
    // std::clamp must not be given a NaN, so that is tested first. An infinite scale becomes 1e6,
    // and a mirrored scale of -2 stays -2.
    auto clamp = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -SCALE_LIMIT, SCALE_LIMIT); };
    return {clamp(s.x), clamp(s.y), clamp(s.z)};
}

// Said once per move of the transform: the Bullet object stays where it was.
void RefuseMove(const GameObject* object) {
    Debug::LogError(
        fmt::format("Physics: \"{}\" was moved to a place that is not finite (or beyond 1e18); its collider "
                    "stays where it was.",
                    object->name));
}

// The pose to start a Bullet object at: the origin for one Bullet cannot take.
btTransform StartPose(const btTransform& pose, const GameObject* object) {
    // The fallback drops the rotation along with the position. Only the Bullet object starts at
    // the origin; the transform is not written here.
    if (Usable(pose)) return pose;
    Debug::LogError(fmt::format("Physics: \"{}\" is not at a finite place; it joins the world at the origin.",
                                object->name));
    return btTransform::getIdentity();
}

void TightenBroadphaseBox(btDbvtBroadphase& broadphase, btDispatcher* dispatcher, btRigidBody* rb) {
    // Bullet's broadphase widens a moving body's box over the way it takes in a step, so a fast
    // move meets what lies on its way, but never narrows it while the body stays inside. After a
    // long move (a runner sent back to the start), the body kept a pair with everything along the
    // way, each looked at every step, for as long as it stayed in that stretch.
    auto* proxy = static_cast<btDbvtProxy*>(rb->getBroadphaseHandle());
    // A body outside the broadphase has no proxy, and so no box to narrow.
    if (!proxy || !proxy->leaf) return;
    constexpr btScalar LOOSE = 1;       // the box may be this much wider on a side before it is redone
    constexpr btScalar MARGIN = 0.05f;  // what Bullet adds to a box it updates
    const btDbvtVolume& box = proxy->leaf->volume;
    // The proxy keeps the body's own box and the tree leaf the widened one, so these are the
    // slacks on each side. If the body spans 0 to 1 in x and the leaf 0 to 11, above.x is 10, and
    // the leaf is redone as -0.05 to 1.05.
    const btVector3 below = proxy->m_aabbMin - box.Mins(), above = box.Maxs() - proxy->m_aabbMax;
    if (below.x() <= LOOSE && below.y() <= LOOSE && below.z() <= LOOSE && above.x() <= LOOSE &&
        above.y() <= LOOSE && above.z() <= LOOSE)
        return;
    btDbvtVolume tight = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    tight.Expand(btVector3(MARGIN, MARGIN, MARGIN));
    // Bullet keeps moving proxies in set 0 and settled ones, whose stage is STAGECOUNT, in set 1.
    // A leaf must be updated in the tree that holds it.
    broadphase.m_sets[proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0].update(proxy->leaf, tight);
    // Its pairs whose boxes no longer meet go now: Bullet's own clean-up takes a few a step, and
    // only in steps where something else moved. None of them can be touching (a contact lies
    // inside both boxes). From the end, as a removal moves the last pair into its place.
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = pairs.size() - 1; i >= 0; --i) {
        btBroadphasePair& p = pairs[i];
        if (p.m_pProxy0 != proxy && p.m_pProxy1 != proxy) continue;
        const auto* a = static_cast<btDbvtProxy*>(p.m_pProxy0);
        const auto* b = static_cast<btDbvtProxy*>(p.m_pProxy1);
        if (!Intersect(a->leaf->volume, b->leaf->volume))
            cache->removeOverlappingPair(p.m_pProxy0, p.m_pProxy1, dispatcher);
    }
}

// Bullet asks this when a pair is about to be added, and a pair it already has is not dropped
// because the answer would now differ. That is why a change of layer or kind takes the object out
// of the world and adds it again.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return detail::BulletAccess::ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                                static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};
}  // namespace

// The order of declaration matters: the world holds pointers to the four members before it, so
// they must be built before it and destroyed after it.
struct PhysicsWorld::BulletParts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape empty;  // the shape of a body without solid colliders
    // What is taken from these pools is given back when its collider, body or joint leaves the
    // world, and the owner's m_parts is then set to null. For bodies and joints a null m_parts is
    // the test for having no Bullet side.
    PartsPool<detail::ColliderParts> colliders;
    PartsPool<detail::BodyParts> bodies;
    PartsPool<detail::JointParts> joints;
};

void PhysicsWorld::Start() {
    // A second call while a world runs changes nothing.
    if (s_world) return;
    s_world = new PhysicsWorld();
    Transform::SetChangeNotice(&PhysicsWorld::OnTransformNotice);
    // Once per run: a world started again after a shutdown steps once a frame all the same.
    static const bool subscribed = [] {
        // The hook looks up the current world on each call instead of capturing one, so the single
        // subscription also serves a world started later.
        Runtime::Hook(FrameHook::PhysicsStep).Subscribe([] {
            if (s_world) s_world->Step(Time::fixedDeltaTime());
        });
        return true;
    }();
    (void)subscribed;
}
bool PhysicsWorld::IsStarted() {
    return s_world != nullptr;
}
PhysicsWorld& PhysicsWorld::Get() {
    // Asking for the world creates it, even after a shutdown; IsStarted answers without that
    // effect.
    if (!s_world) Start();
    return *s_world;
}

void PhysicsWorld::Shutdown() {
    PhysicsWorld* w = s_world;
    if (!w) return;
    // Dispatch is still walking this world's event list while a callback runs, and deleting the
    // world would free that list under it.
    if (w->m_dispatching) {
        Debug::LogError("PhysicsWorld::Shutdown refused: it was called from a physics callback.");
        return;
    }
    while (!w->m_joints.empty()) w->RemoveJoint(w->m_joints.back());
    // A body leaving turns its colliders into static ones, which go last.
    while (!w->m_bodies.empty()) w->RemoveBody(w->m_bodies.back());
    while (!w->m_own.empty()) w->RemoveCollider(w->m_own.back().collider);
    Transform::SetChangeNotice(nullptr);
    s_world = nullptr;
    delete w;
}

PhysicsWorld::PhysicsWorld() : m_bullet(std::make_unique<BulletParts>()) {
    btDiscreteDynamicsWorld* world = &m_bullet->world;
    // Only moved objects get new boxes: static colliders are updated by hand when they move.
    world->setForceUpdateAllAabbs(false);
    // The objects are added with Bullet's default group and the all mask, which tell nothing
    // apart, so layers, triggers and bodies are sorted out by this filter alone.
    world->getPairCache()->setOverlapFilterCallback(&m_bullet->filter);
    world->setGravity(BulletMath::ToBt(Physics::gravity()));
    m_pairs.reserve(64);
    m_previous.reserve(64);
    m_events.reserve(64);
    m_contacts.reserve(64);
    m_flipped.reserve(8);
    m_receivers.reserve(16);
    m_noticed.reserve(64);
}

// Only queues the transform; the collider is moved by the next SyncTransforms, so many changes
// between two syncs cost one update.
void PhysicsWorld::OnTransformNotice(Transform* t) {
    if (s_world) s_world->m_noticed.push_back(t);
}

btDiscreteDynamicsWorld& detail::BulletAccess::World(PhysicsWorld& world) {
    return world.m_bullet->world;
}

btRigidBody* detail::BulletAccess::Body(const Rigidbody& body) {
    return body.m_parts ? body.m_parts->body.get() : nullptr;
}

// Turns a Bullet object and the child index of a contact into the collider it stands for. The
// answer is null for an object with neither index and for a body without solids.
Collider* detail::BulletAccess::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    if (object->getUserIndex() == OWN_COLLIDER) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != BODY) return nullptr;
    auto* body = static_cast<Rigidbody*>(object->getUserPointer());
    if (body->m_solids.empty()) return nullptr;
    // The solids are listed in the same order as the compound's children, so Bullet's child index
    // selects the collider directly. An index outside the list, such as -1, falls back to the
    // first solid.
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < body->m_solids.size())
        return body->m_solids[static_cast<size_t>(childIndex)];
    return body->m_solids[0];
}

// Decides which objects may form a pair at all. Two objects of the same body, two without a body
// and two on ignored layers are refused. A trigger pairs with whatever remains, while two solids
// need at least one body that is not kinematic: a kinematic platform does not pair with a static
// floor, but a trigger on that platform does.
bool detail::BulletAccess::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) {
    struct Side {
        Rigidbody* body = nullptr;
        bool trigger = false;
        int layer = 0;
        bool ok = false;
    };
    auto describe = [](const btCollisionObject* o) {
        Side s;
        if (!o) return s;
        if (o->getUserIndex() == OWN_COLLIDER) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            s.body = c->m_body;
            s.trigger = c->m_isTrigger;
            s.layer = c->gameObject()->layer();
            s.ok = true;
        } else if (o->getUserIndex() == BODY) {
            s.body = static_cast<Rigidbody*>(o->getUserPointer());
            s.layer = s.body->gameObject()->layer();
            // A body without solids carries the empty shape and has nothing to touch; its triggers
            // have their own objects and are described by the branch above.
            s.ok = !s.body->m_solids.empty();
        }
        return s;
    };
    const Side x = describe(a), y = describe(b);
    if (!x.ok || !y.ok) return false;
    if (x.body && x.body == y.body) return false;
    if (!x.body && !y.body) return false;
    if (!Physics::LayersCollide(x.layer, y.layer)) return false;
    if (x.trigger || y.trigger) return true;
    return (x.body && !x.body->m_isKinematic) || (y.body && !y.body->m_isKinematic);
}

// ---- colliders ----

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->m_inWorld) return;
    const Vector3 scale = c->transform()->lossyScale();
    std::unique_ptr<btCollisionShape> shape = detail::MakeBulletShape(c->Shape(ShapeScale(scale)));
    // A size that builds no shape leaves the collider out of the world with nothing taken from the
    // pool, so a later AddCollider can try again.
    if (!shape) return;
    c->m_parts = m_bullet->colliders.Take();
    c->m_parts->shape = std::move(shape);
    // Kept as read, not as clamped, because SyncStatic compares it with the transform's scale.
    // With the clamped value, a scale of 2e6 would look changed on every later move and build a
    // new shape each time.
    c->m_builtScale = scale;
    c->m_inWorld = true;
    Rigidbody* body = c->gameObject()->GetComponentInParent<Rigidbody>();
    // A body that is not in the world yet has no compound to join, so the collider starts as a
    // static one; AddBody moves it over when the body arrives.
    if (body && body->m_parts)
        AttachToBody(c, body, scale);
    else
        AddOwnObject(c, scale);
}

// Makes the separate Bullet object for a static collider or for a body's trigger. m_body tells the
// two apart, so it must be set or cleared before the call.
void PhysicsWorld::AddOwnObject(Collider* c, const Vector3&) {
    c->m_parts->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->m_parts->object.get();
    o->setCollisionShape(c->m_parts->shape.get());
    o->setUserIndex(OWN_COLLIDER);
    o->setUserPointer(c);
    c->m_layer = c->gameObject()->layer();
    int flags = o->getCollisionFlags();
    if (c->m_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c->m_body) {
        // A body's trigger moves every step: Bullet keeps its box up to date.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setCollisionFlags(flags);
        o->setActivationState(DISABLE_DEACTIVATION);
        // This places the triggers listed on the body, so the new one has to be in m_triggers
        // already; AttachToBody adds it before calling here.
        PlaceTriggers(c->m_body);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        // Asleep, so Bullet does not refresh its box each step; moving it refreshes it here.
        o->setActivationState(ISLAND_SLEEPING);
        o->setWorldTransform(StartPose(ColliderPose(*c, c->m_center), c->gameObject()));
        c->m_worldIndex = static_cast<uint32_t>(m_own.size());
        // The entry remembers the version and layer the Bullet object was built from, which is how
        // SyncTransforms sees what changed. The Watch below is undone by Unwatch in
        // RemoveCollider.
        m_own.push_back({c, c->transform(), c->gameObject(), c->transform()->worldVersion(), c->m_layer});
        c->transform()->Watch();
    }
    m_bullet->world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::AttachToBody(Collider* c, Rigidbody* body, const Vector3& scale) {
    c->m_body = body;
    const btTransform bodyPose = TransformPose(body->transform());
    // The collider's pose as seen from the body. With no rotation, a body at (10, 0, 0) and a
    // collider at (12, 1, 0) give a local offset of (2, 1, 0).
    const btTransform local = bodyPose.inverse() * ColliderPose(*c, c->m_center);
    if (c->m_isTrigger) {
        c->m_bodyOffset = BulletMath::FromBt(local.getOrigin());
        c->m_bodyRotation = BulletMath::FromBt(local.getRotation());
        body->m_triggers.push_back(c);
        AddOwnObject(c, scale);
        return;
    }
    // The index is read before the push, so it is the place the collider is about to take, both in
    // this list and among the compound's children.
    c->m_childIndex = static_cast<int>(body->m_solids.size());
    body->m_solids.push_back(c);
    body->m_parts->compound->addChildShape(local, c->m_parts->shape.get());
    RebuildBodyShape(body);
}

void PhysicsWorld::DetachFromBody(Collider* c) {
    Rigidbody* body = c->m_body;
    if (!body) return;
    // Only a trigger has an object of its own while it belongs to a body, so this tells the two
    // kinds apart.
    if (c->m_parts->object) {
        m_bullet->world.removeCollisionObject(c->m_parts->object.get());
        c->m_parts->object.reset();
        auto& list = body->m_triggers;
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    } else {
        // The compound moves its last child into the freed place; the list follows it.
        const auto index = static_cast<size_t>(c->m_childIndex);
        body->m_parts->compound->removeChildShapeByIndex(c->m_childIndex);
        // With solids A, B, C, removing A leaves C, B, and C's index becomes 0. If the one removed
        // is itself the last, it is copied onto itself and popped, which is why its own index is
        // set to -1 only afterwards.
        body->m_solids[index] = body->m_solids.back();
        body->m_solids[index]->m_childIndex = static_cast<int>(index);
        body->m_solids.pop_back();
        c->m_childIndex = -1;
        RebuildBodyShape(body);
    }
    c->m_body = nullptr;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (!c->m_inWorld) return;
    PurgePairs(c);
    if (c->m_body) {
        DetachFromBody(c);
    } else if (c->m_parts->object) {
        m_bullet->world.removeCollisionObject(c->m_parts->object.get());
        c->m_parts->object.reset();
        const uint32_t index = c->m_worldIndex;
        Transform* t = c->transform();
        t->Unwatch();
        // Other colliders may watch the same transform, so its notice is dropped only when the
        // last watcher has gone. The queue entry is blanked, which SyncTransforms skips, so no
        // pointer is left to a transform that may be destroyed next.
        if (!t->watched() && t->noticePending()) {
            t->TakeNotice();
            std::replace(m_noticed.begin(), m_noticed.end(), t, static_cast<Transform*>(nullptr));
        }
        // The last entry fills the gap and learns its new index. When the collider is itself the
        // last entry, that writes its own index, so the reset to UINT32_MAX has to come after.
        m_own[index] = m_own.back();
        m_own[index].collider->m_worldIndex = index;
        m_own.pop_back();
        c->m_worldIndex = UINT32_MAX;
    }
    // The shape goes back last, because until the steps above a Bullet object or a compound still
    // pointed at it.
    m_bullet->colliders.Give(c->m_parts);
    c->m_parts = nullptr;
    c->m_inWorld = false;
}

// Forgets the last step's pairs with this collider, whose plain pointers would otherwise outlive
// it. An overlap that ends because a collider leaves the world therefore sends no OnTriggerExit,
// and one that comes back while still overlapping gets a new enter.
void PhysicsWorld::PurgePairs(const Collider* c) {
    auto touches = [c](const Pair& p) { return p.a == c || p.b == c; };
    m_previous.erase(std::remove_if(m_previous.begin(), m_previous.end(), touches), m_previous.end());
}

// ---- bodies ----

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->m_parts) return;
    b->m_parts = m_bullet->bodies.Take();
    b->m_parts->compound = std::make_unique<btCompoundShape>();
    // Mass 0 and the empty shape are only a start; AddBodyToBullet sets the real mass, shape and
    // flags before the body enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &m_bullet->empty);
    info.m_startWorldTransform = StartPose(TransformPose(b->transform()), b->gameObject());
    info.m_angularDamping = 0.05f;
    b->m_parts->body = std::make_unique<btRigidBody>(info);
    b->m_parts->body->setUserIndex(BODY);
    b->m_parts->body->setUserPointer(b);
    b->m_syncedVersion = b->transform()->worldVersion();
    b->m_worldIndex = static_cast<uint32_t>(m_bodies.size());
    m_bodies.push_back(b);
    AddBodyToBullet(b);
    // RemoveBody stores both velocities in these fields, so a body that leaves the world and comes
    // back carries on at its old speed.
    b->m_parts->body->setLinearVelocity(BulletMath::ToBt(b->m_velocity));
    b->m_parts->body->setAngularVelocity(BulletMath::ToBt(b->m_angularVelocity));

    // Colliders already in the world that now belong to this body move into it.
    for (size_t i = 0; i < m_own.size();) {
        Collider* c = m_own[i].collider;
        if (c->gameObject()->GetComponentInParent<Rigidbody>() == b) {
            // Removing fills slot i with the last entry, so i is not advanced. AddCollider now
            // finds this body's m_parts set and attaches the collider instead of listing it here
            // again.
            RemoveCollider(c);
            AddCollider(c);
        } else {
            ++i;
        }
    }
    // A joint may have been added before its bodies. TryJoin returns at once for joints already
    // made or still lacking a body.
    for (CharacterJoint* j : m_joints) TryJoin(j);
}

// Sets up the Bullet body from the Rigidbody's fields and adds it to the world. The body must be
// outside the world when this is called, as it is for a new body and in RebuildBodyShape.
void PhysicsWorld::AddBodyToBullet(Rigidbody* b) {
    btRigidBody* rb = b->m_parts->body.get();
    const bool hasShape = !b->m_solids.empty();
    rb->setCollisionShape(hasShape ? static_cast<btCollisionShape*>(b->m_parts->compound.get())
                                   : &m_bullet->empty);
    int flags = rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b->m_isKinematic) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags);
        // Bullet takes an inertia of zero as one that cannot be turned, so a body without solids
        // gets 1 on each axis and can still rotate.
        btVector3 inertia(1, 1, 1);
        if (hasShape) b->m_parts->compound->calculateLocalInertia(b->m_mass, inertia);
        rb->setMassProps(b->m_mass, inertia);
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0);
    }
    const int c = b->m_constraints;
    // A factor of 0 cancels motion along that axis. With only FreezePositionY set, the linear
    // factor is (1, 0, 1).
    rb->setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                  (c & FreezePositionZ) ? 0 : 1));
    rb->setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                   (c & FreezeRotationZ) ? 0 : 1));
    // setMassProps changes only the inertia in the body's own axes; the one in world axes has to
    // be worked out from it again.
    rb->updateInertiaTensor();
    b->m_layer = b->gameObject()->layer();
    m_bullet->world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Comes after the mass and after the add: Bullet stores gravity as a force, acceleration times
    // mass, and addRigidBody may put the world's gravity on the body.
    ApplyBodyGravity(b);
}

// The flag and the value go together. Without the flag, Bullet would give the world's gravity back
// to a body that has it turned off, the next time it was set on the world.
void PhysicsWorld::ApplyBodyGravity(Rigidbody* b) {
    if (!b->m_parts) return;
    btRigidBody* rb = b->m_parts->body.get();
    if (b->m_useGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(m_bullet->world.getGravity());
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::RebuildBodyShape(Rigidbody* b) {
    if (!b->m_parts) return;
    // Bullet takes a new shape, mass or kind only on a body out of the world; its constraints stay.
    const btVector3 v = b->m_parts->body->getLinearVelocity(), w = b->m_parts->body->getAngularVelocity();
    m_bullet->world.removeRigidBody(b->m_parts->body.get());
    // Removing a child by index leaves the compound's box as large as before. It is worked out
    // again first, because the inertia and the broadphase box are taken from it.
    b->m_parts->compound->recalculateLocalAabb();
    AddBodyToBullet(b);
    // A kinematic body gets its velocity from its change of pose, so the old one is put back only
    // on a body that is not kinematic.
    if (!b->m_isKinematic) {
        b->m_parts->body->setLinearVelocity(v);
        b->m_parts->body->setAngularVelocity(w);
    }
    // Its triggers are paired again under the body's new kind.
    for (Collider* t : b->m_triggers) {
        m_bullet->world.removeCollisionObject(t->m_parts->object.get());
        m_bullet->world.addCollisionObject(t->m_parts->object.get(), btBroadphaseProxy::DefaultFilter,
                                           btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorld::RefreshBody(Rigidbody* b) {
    RebuildBodyShape(b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (!b->m_parts) return;
    // The constraints refer to the Bullet body and must go before it. The joints stay listed and
    // are tried again when a body is added.
    UnjoinBody(b);
    b->m_velocity = BulletMath::FromBt(b->m_parts->body->getLinearVelocity());
    b->m_angularVelocity = BulletMath::FromBt(b->m_parts->body->getAngularVelocity());
    m_bullet->world.removeRigidBody(b->m_parts->body.get());
    // Its colliders stay in the world as static ones (they leave on their own when they go too).
    auto rehome = [this](Collider* c) {
        // Cleared first so that AddOwnObject makes a static object. The pairs are not purged, so
        // an overlap that goes on brings no second enter.
        c->m_body = nullptr;
        c->m_childIndex = -1;
        c->m_parts->object.reset();
        AddOwnObject(c, c->m_builtScale);
    };
    // Collected here and put back into the world only at the end, once the body and its compound
    // are gone and the collider lists are empty.
    std::vector<Collider*> colliders;
    colliders.swap(b->m_solids);
    for (Collider* t : b->m_triggers) {
        m_bullet->world.removeCollisionObject(t->m_parts->object.get());
        colliders.push_back(t);
    }
    b->m_triggers.clear();
    m_bullet->bodies.Give(b->m_parts);
    b->m_parts = nullptr;
    const uint32_t index = b->m_worldIndex;
    m_bodies[index] = m_bodies.back();
    m_bodies[index]->m_worldIndex = index;
    m_bodies.pop_back();
    b->m_worldIndex = UINT32_MAX;
    b->m_moveQueued = b->m_rotateQueued = false;
    for (Collider* c : colliders) rehome(c);
}

// ---- joints ----

void PhysicsWorld::AddJoint(CharacterJoint* j) {
    // A joint is listed once, even if it cannot be made yet; being on the list is what lets
    // AddBody try it again later.
    if (std::find(m_joints.begin(), m_joints.end(), j) == m_joints.end()) m_joints.push_back(j);
    TryJoin(j);
}

void PhysicsWorld::RemoveJoint(CharacterJoint* j) {
    Unjoin(j);
    m_joints.erase(std::remove(m_joints.begin(), m_joints.end(), j), m_joints.end());
}

void PhysicsWorld::TryJoin(CharacterJoint* j) {
    if (j->m_parts || !j->m_live) return;
    Rigidbody* a = j->gameObject()->GetComponent<Rigidbody>();
    Rigidbody* b = j->m_connectedBody.Get();
    // The joint's own object must have a body in the world, and a body cannot be joined to itself.
    // A connected body that is not in the world yet makes the joint wait; having none ties the
    // joint to a fixed place in the world.
    if (!a || !a->m_parts || a == b) return;
    if (b && !b->m_parts) return;
    // Twist about the joint's axis (Bullet's x), swing about swingAxis (y) and their normal (z).
    const Vector3 x = j->m_axis.normalized();
    // Takes out the part of the swing axis that lies along x, leaving a right angle. Axis (1, 0,
    // 0) and swing axis (1, 1, 0) give (0, 1, 0).
    Vector3 y = j->m_swingAxis - x * Vector3::Dot(j->m_swingAxis, x);
    // A swing axis parallel to the axis leaves almost nothing, so another direction is chosen: up,
    // or right when x itself points nearly up or down. The next line makes that one perpendicular
    // too.
    if (y.sqrMagnitude() < 1e-8f) y = std::abs(x.y) < 0.9f ? Vector3::up() : Vector3::right();
    y = (y - x * Vector3::Dot(y, x)).normalized();
    const Vector3 z = Vector3::Cross(x, y);
    // Bullet takes the matrix row by row, so this order makes x, y and z its columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const Transform* t = a->transform();
    const btTransform poseA = TransformPose(t);
    // TransformPoint applies the object's scale, which the body's pose does not have. Going
    // through world space keeps it: an anchor of (0, 1, 0) on an object scaled by 2 ends up 2 from
    // the body's origin.
    const btVector3 anchorWorld = BulletMath::ToBt(t->TransformPoint(j->m_anchor));
    btTransform frameA(basis, poseA.inverse() * anchorWorld);
    const btTransform frameWorld = poseA * frameA;
    j->m_parts = m_bullet->joints.Take();
    if (b) {
        // The same world frame as seen from the other body, so the two frames coincide now and the
        // joint starts without pulling the bodies together.
        const btTransform frameB = TransformPose(b->transform()).inverse() * frameWorld;
        j->m_parts->constraint =
            std::make_unique<btConeTwistConstraint>(*a->m_parts->body, *b->m_parts->body, frameA, frameB);
    } else {
        j->m_parts->constraint = std::make_unique<btConeTwistConstraint>(*a->m_parts->body, frameA);
    }
    const float rad = static_cast<float>(M_PI / 180.0);
    // The constraint has a single twist span, equal both ways, so the wider limit is used: -20 and
    // 70 give 70 degrees in each direction.
    const float twist = std::max(std::abs(j->m_lowTwistLimit), std::abs(j->m_highTwistLimit));
    // Bullet's first span is the swing about z and its second the swing about y, hence swing2
    // before swing1.
    j->m_parts->constraint->setLimit(j->m_swing2Limit * rad, j->m_swing1Limit * rad, twist * rad);
    // The second argument switches off collisions between the two joined bodies, so the setting is
    // negated.
    m_bullet->world.addConstraint(j->m_parts->constraint.get(), !j->m_enableCollision);
    j->m_bodyA = a;
    j->m_bodyB = b;
}

// Undoes TryJoin but leaves the joint in m_joints. The constraint leaves the world before its
// parts go back to the pool.
void PhysicsWorld::Unjoin(CharacterJoint* j) {
    if (!j->m_parts) return;
    m_bullet->world.removeConstraint(j->m_parts->constraint.get());
    m_bullet->joints.Give(j->m_parts);
    j->m_parts = nullptr;
    j->m_bodyA = j->m_bodyB = nullptr;
}

void PhysicsWorld::UnjoinBody(Rigidbody* b) {
    for (CharacterJoint* j : m_joints)
        if (j->m_bodyA == b || j->m_bodyB == b) Unjoin(j);
}

// ---- the step ----

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_bullet->world.setGravity(BulletMath::ToBt(gravity));
    // Bullet passes the new gravity only to bodies that are awake, so it is set on each body here,
    // sleeping ones included.
    for (Rigidbody* b : m_bodies) ApplyBodyGravity(b);
}

// Works from the pose of the Bullet body, not from the transform, so it has to be called again
// after that pose changes.
void PhysicsWorld::PlaceTriggers(Rigidbody* b) {
    const btTransform pose = b->m_parts->body->getWorldTransform();
    for (Collider* t : b->m_triggers)
        t->m_parts->object->setWorldTransform(pose * BulletMath::Pose(t->m_bodyOffset, t->m_bodyRotation));
}

void PhysicsWorld::SyncStatic(OwnEntry& e, int layer, uint32_t version) {
    Collider* c = e.collider;
    btCollisionObject* o = c->m_parts->object.get();
    if (layer != e.layer) {
        // Paired again under its new layer; the pairs it has stay until they end.
        e.layer = c->m_layer = layer;
        m_bullet->world.removeCollisionObject(o);
        m_bullet->world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        o->forceActivationState(ISLAND_SLEEPING);
    }
    if (version == e.syncedVersion) return;
    // Recorded before the pose is checked, so a refused move is logged once and not again until
    // the transform changes once more.
    e.syncedVersion = version;
    if (!Usable(ColliderPose(*c, c->m_center))) {
        RefuseMove(c->gameObject());
        return;
    }
    const Vector3 scale = c->transform()->lossyScale();
    if (scale.x != c->m_builtScale.x || scale.y != c->m_builtScale.y || scale.z != c->m_builtScale.z) {
        // A new size needs a new shape; the pairs it has stay (no second enter).
        std::unique_ptr<btCollisionShape> shape = detail::MakeBulletShape(c->Shape(ShapeScale(scale)));
        // If the new scale builds no shape, the collider keeps its old one and only its pose is
        // updated below. m_builtScale then stays as it was, so the next move tries again.
        if (shape) {
            m_bullet->world.removeCollisionObject(o);
            // The object is pointed at the new shape before the assignment below destroys the old
            // one.
            o->setCollisionShape(shape.get());
            c->m_parts->shape = std::move(shape);
            c->m_builtScale = scale;
            o->setWorldTransform(ColliderPose(*c, c->m_center));
            m_bullet->world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter,
                                               btBroadphaseProxy::AllFilter);
            o->forceActivationState(ISLAND_SLEEPING);
            return;
        }
    }
    o->setWorldTransform(ColliderPose(*c, c->m_center));
    m_bullet->world.updateSingleAabb(o);
}

void PhysicsWorld::SyncTransforms() {
    // Only the static colliders whose transforms noticed a change are looked at; a notice added
    // while these are synced waits for the next sync.
    const size_t noticed = m_noticed.size();
    for (size_t i = 0; i < noticed; ++i) {
        Transform* t = m_noticed[i];
        if (!t) continue;
        // Outside a scene a transform stays dirty and would not notice again; colliders there
        // are asleep, out of the world.
        TESSEL_ASSERT(t->gameObject()->scene(), "a static collider in the world is in a scene");
        t->TakeNotice();
        for (const auto& component : t->gameObject()->components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            // One object can hold several colliders. Those that belong to a body or are out of the
            // world have no entry in m_own and are passed over.
            if (!c || c->m_worldIndex == UINT32_MAX) continue;
            OwnEntry& e = m_own[c->m_worldIndex];
            TESSEL_ASSERT(e.collider == c && e.transform == t, "a static collider's entry is its own");
            const int layer = e.object->layer();
            const uint32_t version = e.transform->worldVersion();
            if (layer != e.layer || version != e.syncedVersion) SyncStatic(e, layer, version);
        }
    }
    m_noticed.erase(m_noticed.begin(), m_noticed.begin() + static_cast<std::ptrdiff_t>(noticed));
    for (Rigidbody* b : m_bodies) {
        // Pairs are filtered only when they are made, so a new layer on the body or on one of its
        // triggers needs them all added again. RebuildBodyShape does that and records the body's
        // layer; the triggers' layers are recorded here.
        bool relayered = b->gameObject()->layer() != b->m_layer;
        for (Collider* t : b->m_triggers) relayered |= t->gameObject()->layer() != t->m_layer;
        if (relayered) {
            for (Collider* t : b->m_triggers) t->m_layer = t->gameObject()->layer();
            RebuildBodyShape(b);
        }
        const uint32_t v = b->transform()->worldVersion();
        if (v == b->m_syncedVersion) continue;
        b->m_syncedVersion = v;
        // A moved transform teleports its body.
        const btTransform pose = TransformPose(b->transform());
        if (!Usable(pose)) {
            RefuseMove(b->gameObject());
            continue;
        }
        b->m_parts->body->setWorldTransform(pose);
        // Bullet measures a kinematic body's velocity from this pose to the world pose. Setting
        // both makes the jump a teleport with no speed that could push other bodies.
        b->m_parts->body->setInterpolationWorldTransform(pose);
        if (!b->m_isKinematic) b->m_parts->body->activate(true);
        m_bullet->world.updateSingleAabb(b->m_parts->body.get());
        PlaceTriggers(b);
        for (Collider* t : b->m_triggers) m_bullet->world.updateSingleAabb(t->m_parts->object.get());
    }
}

void PhysicsWorld::Step(float seconds) {
    // Written this way round so that a NaN is turned away along with zero and negative times; the
    // velocities below are divided by it.
    if (!(seconds > 0)) return;
    SyncTransforms();
    for (Rigidbody* b : m_bodies) {
        btRigidBody* rb = b->m_parts->body.get();
        // The velocity from before the solver runs. CollectPairs uses it for relativeVelocity, as
        // by then the impact has already changed the body's own velocity.
        b->m_stepStartVelocity =
            b->m_isKinematic ? Vector3::zero() : BulletMath::FromBt(rb->getLinearVelocity());
        if (!b->m_moveQueued && !b->m_rotateQueued) continue;
        const btTransform now = rb->getWorldTransform();
        if (!b->m_rotateQueued) {
            // A move alone: the straight velocity to the target, the basis kept as it is.
            const btVector3 target = BulletMath::ToBt(b->m_moveTarget);
            // For example, going from x = 2 to x = 5 in a step of 0.02 s takes a velocity of 150.
            const btVector3 linear = (target - now.getOrigin()) / seconds;
            b->m_stepStartVelocity = BulletMath::FromBt(linear);
            if (b->m_isKinematic) {
                rb->setWorldTransform(btTransform(now.getBasis(), target));
            } else {
                // The body only borrows the velocity for this step. Its own is kept here and put
                // back after the simulation, so a queued move leaves no speed behind.
                b->m_keptVelocity = BulletMath::FromBt(rb->getLinearVelocity());
                b->m_keptAngular = BulletMath::FromBt(rb->getAngularVelocity());
                rb->setLinearVelocity(linear);
                rb->activate(true);
            }
            PlaceTriggers(b);
            continue;
        }
        const btVector3 target = b->m_moveQueued ? BulletMath::ToBt(b->m_moveTarget) : now.getOrigin();
        const btQuaternion turn =
            b->m_rotateQueued ? BulletMath::ToBt(b->m_rotateTarget).normalized() : now.getRotation();
        // The velocity that takes the body to its target within the step.
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(now, btTransform(turn, target), seconds, linear, angular);
        if (b->m_moveQueued) b->m_stepStartVelocity = BulletMath::FromBt(linear);
        if (b->m_isKinematic) {
            // Bullet gives a kinematic body that velocity itself from the change of pose.
            rb->setWorldTransform(btTransform(turn, target));
        } else {
            b->m_keptVelocity = BulletMath::FromBt(rb->getLinearVelocity());
            b->m_keptAngular = BulletMath::FromBt(rb->getAngularVelocity());
            if (b->m_moveQueued) rb->setLinearVelocity(linear);
            if (b->m_rotateQueued) rb->setAngularVelocity(angular);
            rb->activate(true);
        }
        PlaceTriggers(b);
    }

    // Zero substeps makes Bullet advance by exactly this time in one step, with nothing saved up
    // or interpolated between steps.
    m_bullet->world.stepSimulation(seconds, 0);

    for (Rigidbody* b : m_bodies) {
        btRigidBody* rb = b->m_parts->body.get();
        // Read before the flags are cleared below, because the write-back further down still
        // depends on them.
        const bool moved = b->m_moveQueued || b->m_rotateQueued, turned = b->m_rotateQueued;
        if (!b->m_isKinematic && moved) {
            if (b->m_moveQueued) rb->setLinearVelocity(BulletMath::ToBt(b->m_keptVelocity));
            if (b->m_rotateQueued) rb->setAngularVelocity(BulletMath::ToBt(b->m_keptAngular));
        }
        b->m_moveQueued = b->m_rotateQueued = false;
        // Bullet takes a body whose box overflows out of the simulation for good.
        if (rb->getActivationState() == DISABLE_SIMULATION || !Usable(rb->getWorldTransform()) ||
            !Usable(rb->getLinearVelocity()) || !Usable(rb->getAngularVelocity())) {
            ResetRunaway(b);
            continue;
        }
        // A good step ends the runaway state, so a later one is logged again.
        b->m_runaway = false;
        if (!b->m_isKinematic) TightenBroadphaseBox(m_bullet->broadphase, &m_bullet->dispatcher, rb);
        // A kinematic body without a queued move and a sleeping dynamic one have nothing new to
        // write, and skipping them keeps their transforms from being marked as changed.
        if (b->m_isKinematic ? !moved : !rb->isActive()) continue;
        const btTransform& pose = rb->getWorldTransform();
        Transform* t = b->transform();
        if (b->m_isKinematic && !turned) {
            // Only its place changed; one already there is left alone (nothing below it goes dirty).
            const Vector3 at = BulletMath::FromBt(pose.getOrigin());
            const Vector3 was = t->position();
            if (at.x == was.x && at.y == was.y && at.z == was.z) continue;
            t->SetPosition(at);
        } else {
            t->SetPositionAndRotation(BulletMath::FromBt(pose.getOrigin()),
                                      BulletMath::FromBt(pose.getRotation()));
        }
        // Recorded so that the next SyncTransforms does not take this write for a move by a script
        // and teleport the body.
        b->m_syncedVersion = t->worldVersion();
        PlaceTriggers(b);
    }
    // Runs after the loop above has written the poses back, so callbacks see the bodies where this
    // step left them.
    CollectPairs();
    Dispatch();
    Validate();
}

void PhysicsWorld::ResetRunaway(Rigidbody* b) {
    // Stopped where its transform last was, its contacts dropped (their points are as bad).
    if (!b->m_runaway)
        Debug::LogError(
            fmt::format("Physics: \"{}\" left the range the physics can compute (its pose, velocity or "
                        "box overflowed); it is stopped where it was.",
                        b->gameObject()->name));
    b->m_runaway = true;
    btRigidBody* rb = b->m_parts->body.get();
    btTransform pose = TransformPose(b->transform());
    // The transform itself may hold the bad pose, so the origin is the last resort.
    if (!Usable(pose)) pose = btTransform::getIdentity();
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rb->clearForces();
    // Forced, because Bullet's plain setActivationState does not bring a body out of
    // DISABLE_SIMULATION.
    rb->forceActivationState(b->m_isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Drops the body's pairs and their contact points, so CollectPairs does not report contacts
    // computed from the bad pose in this step.
    if (btBroadphaseProxy* proxy = rb->getBroadphaseHandle())
        m_bullet->world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            proxy, m_bullet->world.getDispatcher());
    m_bullet->world.updateSingleAabb(rb);
    b->m_syncedVersion = b->transform()->worldVersion();
    PlaceTriggers(b);
}

// Lists the pairs that touch now, sorts them and walks them side by side with the last step's list
// to find what began and what ended. Fills m_events and m_contacts for Dispatch, then keeps the
// list for the next step.
void PhysicsWorld::CollectPairs() {
    m_pairs.clear();
    m_events.clear();
    m_contacts.clear();
    const float offset = Physics::defaultContactOffset();
    btDispatcher* dispatcher = m_bullet->world.getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int touching = -1;
        // Bullet keeps manifolds for objects that are merely near each other, so one counts only
        // if a point in it lies within the contact offset.
        for (int k = 0; k < m->getNumContacts() && touching < 0; ++k)
            if (m->getContactPoint(k).getDistance() <= offset) touching = k;
        if (touching < 0) continue;
        const btManifoldPoint& point = m->getContactPoint(touching);
        Collider* c0 = detail::BulletAccess::ColliderOf(m->getBody0(), point.m_index0);
        Collider* c1 = detail::BulletAccess::ColliderOf(m->getBody1(), point.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        const auto id0 = static_cast<uint32_t>(c0->GetInstanceID());
        const auto id1 = static_cast<uint32_t>(c1->GetInstanceID());
        // The lower instance ID goes first, so a pair has the same key whichever way round Bullet
        // reports it. IDs 7 and 3 are swapped, and the key has 3 in its upper half and 7 in its
        // lower.
        const bool swapped = id1 < id0;
        Pair p;
        p.key = swapped ? (uint64_t{id1} << 32 | id0) : (uint64_t{id0} << 32 | id1);
        p.trigger = c0->m_isTrigger || c1->m_isTrigger;
        p.a = swapped ? c1 : c0;
        p.b = swapped ? c0 : c1;
        p.ha = p.a->Handle();
        p.hb = p.b->Handle();
        p.manifold = i;
        p.swapped = swapped;
        m_pairs.push_back(p);
    }
    std::sort(m_pairs.begin(), m_pairs.end(), PairLess);
    // Several manifolds can stand for the same two colliders; one entry stays, and the contacts
    // are read from its manifold.
    m_pairs.erase(
        std::unique(m_pairs.begin(), m_pairs.end(),
                    [](const Pair& x, const Pair& y) { return x.key == y.key && x.trigger == y.trigger; }),
        m_pairs.end());

    auto velocityOf = [](const Collider* c) {
        return c->m_body ? c->m_body->m_stepStartVelocity : Vector3::zero();
    };
    size_t i = 0, j = 0;
    while (i < m_pairs.size() || j < m_previous.size()) {
        // A merge of two sorted lists. If the last step had A and B and this one has B and C, A is
        // only in the old list and has ended, C is only in the new one and has begun, and B is in
        // both and brings no event.
        const bool takeNew =
            j == m_previous.size() || (i < m_pairs.size() && PairLess(m_pairs[i], m_previous[j]));
        const bool takeOld =
            i == m_pairs.size() || (j < m_previous.size() && PairLess(m_previous[j], m_pairs[i]));
        if (takeNew) {
            const Pair& p = m_pairs[i++];
            Event e{};
            e.a = p.ha;
            e.b = p.hb;
            if (p.trigger) {
                e.kind = Event::Kind::TriggerEnter;
            } else {
                // Contacts as `a` sees them: Bullet's normal points from its second object to its first.
                e.kind = Event::Kind::CollisionEnter;
                // Kept as an index and a count, because m_contacts may move in memory as further
                // contacts are added.
                e.contactStart = static_cast<uint32_t>(m_contacts.size());
                const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(p.manifold);
                for (int k = 0; k < m->getNumContacts(); ++k) {
                    const btManifoldPoint& mp = m->getContactPoint(k);
                    if (mp.getDistance() > offset) continue;
                    ContactPoint cp;
                    // The point is the one on the surface of p.b, whichever of Bullet's two
                    // objects that is.
                    cp.point =
                        BulletMath::FromBt(p.swapped ? mp.getPositionWorldOnA() : mp.getPositionWorldOnB());
                    const Vector3 n = BulletMath::FromBt(mp.m_normalWorldOnB);
                    cp.normal = p.swapped ? n * -1.0f : n;
                    cp.separation = mp.getDistance();
                    cp.thisCollider = p.a;
                    cp.otherCollider = p.b;
                    m_contacts.push_back(cp);
                }
                e.contactCount = static_cast<uint32_t>(m_contacts.size()) - e.contactStart;
                e.relativeVelocity = velocityOf(p.a) - velocityOf(p.b);
            }
            m_events.push_back(e);
        } else if (takeOld) {
            const Pair& p = m_previous[j++];
            // Only triggers report an end; two solids that part leave the list without an event.
            if (p.trigger) {
                Event e{};
                e.kind = Event::Kind::TriggerExit;
                e.a = p.ha;
                e.b = p.hb;
                m_events.push_back(e);
            }
        } else {
            ++i;
            ++j;
        }
    }
    // Done before Dispatch, so a collider removed by a callback is purged from the list that the
    // next step compares with.
    m_previous.swap(m_pairs);
    // The manifolds may go with any object a callback removes; kept pairs need only the colliders.
    for (Pair& p : m_previous) p.manifold = -1;
}

// Calls fn for the awake behaviours of one object until fn answers false. The handles are gathered
// first, because a callback may add or remove components while the object's list would still be in
// use.
template <class Fn>
void PhysicsWorld::ForEachAwakeBehaviour(GameObject* object, Fn&& fn) {
    // m_receivers works as a stack: a nested call adds its handles after this point and cuts the
    // list back to its own start, so the outer call's entries stay in place.
    const size_t first = m_receivers.size();
    for (const auto& component : object->components())
        if (dynamic_cast<Behaviour*>(component.get())) m_receivers.push_back(component->Handle());
    for (size_t k = first; k < m_receivers.size(); ++k) {
        auto* b = static_cast<Behaviour*>(detail::Resolve(m_receivers[k]));
        // Disabled ones too, as in 2-D, so a script can switch itself on in response; never one on
        // its way out or on an object an earlier call switched off.
        if (!b || !b->IsAwake() || !b->gameObject()->activeInHierarchy()) continue;
        if (!fn(b)) break;
    }
    m_receivers.resize(first);
}

namespace {
// False for a destroyed collider, whose handle resolves to null, and for a living one that has
// left the world.
bool InWorld(ObjectHandle h) {
    auto* c = static_cast<Collider*>(detail::Resolve(h));
    return c && c->IsInWorld();
}
}  // namespace

// Tells the behaviours on the collider's object, then those on its body's object, about a contact.
// With flip the contacts are turned to the other side's view: a normal of (0, 1, 0) becomes (0,
// -1, 0), and the two colliders change places.
void PhysicsWorld::SendCollision(Collider* self, Collider* other, uint32_t start, uint32_t count, bool flip,
                                 const Vector3& relativeVelocity) {
    const ObjectHandle hs = self->Handle(), ho = other->Handle();
    Collision collision;
    collision.m_collider = other;
    collision.m_relativeVelocity = relativeVelocity;
    if (flip) {
        // This buffer is shared by the flipped sends and the collision only points into it, so a
        // receiver's view of the contacts lasts only as long as the call.
        m_flipped.clear();
        for (uint32_t k = start; k < start + count; ++k) {
            ContactPoint cp = m_contacts[k];
            cp.normal = cp.normal * -1.0f;
            std::swap(cp.thisCollider, cp.otherCollider);
            m_flipped.push_back(cp);
        }
        collision.m_contacts = std::span<const ContactPoint>(m_flipped.data(), m_flipped.size());
    } else {
        collision.m_contacts = std::span<const ContactPoint>(m_contacts.data() + start, count);
    }
    GameObject* objects[2] = {self->gameObject(), self->m_body ? self->m_body->gameObject() : nullptr};
    // A collider on the same object as its body would otherwise have its behaviours called twice.
    if (objects[1] == objects[0]) objects[1] = nullptr;
    // Held as a handle because callbacks on the first object may destroy the second before its
    // turn.
    const ObjectHandle second = objects[1] ? objects[1]->Handle() : ObjectHandle{};
    for (int k = 0; k < 2; ++k) {
        if (!InWorld(hs) || !InWorld(ho)) return;
        GameObject* o = k == 0 ? objects[0] : static_cast<GameObject*>(detail::Resolve(second));
        if (!o) continue;
        ForEachAwakeBehaviour(o, [&](Behaviour* b) {
            // Asked before each behaviour, as the previous one may have removed either collider;
            // false ends the round.
            if (!InWorld(hs) || !InWorld(ho)) return false;
            b->OnCollisionEnter(collision);
            return true;
        });
    }
}

// The same round as SendCollision, without contacts. The other collider is passed by reference, so
// both are checked again before each call.
void PhysicsWorld::SendTrigger(Collider* self, Collider* other, bool enter) {
    const ObjectHandle hs = self->Handle(), ho = other->Handle();
    GameObject* objects[2] = {self->gameObject(), self->m_body ? self->m_body->gameObject() : nullptr};
    if (objects[1] == objects[0]) objects[1] = nullptr;
    const ObjectHandle second = objects[1] ? objects[1]->Handle() : ObjectHandle{};
    for (int k = 0; k < 2; ++k) {
        if (!InWorld(hs) || !InWorld(ho)) return;
        GameObject* o = k == 0 ? objects[0] : static_cast<GameObject*>(detail::Resolve(second));
        if (!o) continue;
        ForEachAwakeBehaviour(o, [&](Behaviour* b) {
            if (!InWorld(hs) || !InWorld(ho)) return false;
            if (enter)
                b->OnTriggerEnter(*other);
            else
                b->OnTriggerExit(*other);
            return true;
        });
    }
}

void PhysicsWorld::Dispatch() {
    if (m_events.empty()) return;
    // While this is set, Shutdown refuses to run.
    m_dispatching = true;
    // Callbacks may destroy, disable or move anything: every step re-checks both colliders.
    for (size_t e = 0; e < m_events.size(); ++e) {
        const Event ev = m_events[e];
        // Both colliders hear of the event, first a, then b with the relative velocity reversed.
        // If a falls at (0, -5, 0) onto a static b, a is told (0, -5, 0) and b (0, 5, 0).
        for (int side = 0; side < 2; ++side) {
            // Leaves only this event, and the next ones still go out. If a's callbacks remove
            // either collider, b is not told.
            if (!InWorld(ev.a) || !InWorld(ev.b)) break;
            auto* a = static_cast<Collider*>(detail::Resolve(ev.a));
            auto* b = static_cast<Collider*>(detail::Resolve(ev.b));
            Collider* self = side == 0 ? a : b;
            Collider* other = side == 0 ? b : a;
            switch (ev.kind) {
                case Event::Kind::CollisionEnter:
                    SendCollision(self, other, ev.contactStart, ev.contactCount, side == 1,
                                  side == 0 ? ev.relativeVelocity : ev.relativeVelocity * -1.0f);
                    break;
                case Event::Kind::TriggerEnter:
                    SendTrigger(self, other, true);
                    break;
                case Event::Kind::TriggerExit:
                    SendTrigger(self, other, false);
                    break;
            }
        }
    }
    m_dispatching = false;
}

}  // namespace engine
