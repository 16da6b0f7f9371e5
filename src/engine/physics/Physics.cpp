/*
 * Answers queries against the physics world and holds the global settings of physics: gravity,
 * contact offset and the layer matrix. A ray or sphere query checks its input, syncs the
 * transforms, then runs a Bullet test whose callback maps each hit back to a Collider and filters
 * it by layer and trigger flag. ComputePenetration instead tests two temporary objects at poses
 * given by the caller. The settings are file-wide state, so they can be set and read with no world
 * running.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletParts.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
Vector3 s_gravity{0, -9.81f, 0};
float s_contactOffset = 0.01f;
// The 3-D world's run-time copy of the project's layer matrix, and the version it was taken at.
std::array<uint32_t, 32> s_collides{};
uint32_t s_matrixVersion = 0;

// Row i has bit j set when layers i and j collide. The rows are copied again when the project's
// version moves on, which discards changes made at run time by IgnoreLayerCollision.
const std::array<uint32_t, 32>& Matrix() {
    if (s_matrixVersion != ProjectSettings::layerMatrixVersion()) {
        for (size_t i = 0; i < s_collides.size(); ++i)
            s_collides[i] = ProjectSettings::CollisionMask(static_cast<int>(i));
        s_matrixVersion = ProjectSettings::layerMatrixVersion();
    }
    return s_collides;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The filter shared by the ray and sphere queries. A null collider is refused first, so callers
// can pass on a lookup that found nothing.
bool Accepts(const Collider* c, int layerMask, bool queryTriggers) {
    if (!c) return false;
    if (c->isTrigger() && !queryTriggers) return false;
    // Bit n of the mask admits layer n: mask 8 shifted right by 3 leaves 1, so layer 3 passes.
    return (static_cast<uint32_t>(layerMask) >> c->gameObject()->layer()) & 1u;
}

// Bullet's closest-hit callback with the layer and trigger filter put in front, remembering the
// collider as well as the point.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), queryTriggers(triggers) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in the triangle field; -1 stands
        // for an object with a single shape. The index is what tells apart the colliders that
        // share one body.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = detail::BulletAccess::ColliderOf(result.m_collisionObject, child);
        // Returning the fraction unchanged leaves the ray at its present length, so a refused
        // collider does not hide what lies behind it.
        if (!Accepts(c, layerMask, queryTriggers)) return m_closestHitFraction;
        // Bullet reports only hits nearer than the closest so far, so the last one accepted is the
        // nearest.
        hit = c;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int layerMask;
    bool queryTriggers;
    Collider* hit = nullptr;
};

// Keeps the contact with the greatest overlap between two objects, with its normal turned to point
// towards `a`.
struct Deepest final : btCollisionWorld::ContactResultCallback {
    explicit Deepest(const btCollisionObject* a) : a(a) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Distances are negative while shapes overlap. Starting from 0, contacts that merely touch
        // or are still apart are passed over, and -0.3 replaces -0.1.
        if (cp.getDistance() < deepest) {
            deepest = cp.getDistance();
            // The normal points from the second object to the first.
            normal = w0->getCollisionObject() == a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
    const btCollisionObject* a;
    btScalar deepest = 0;
    btVector3 normal{0, 0, 0};
};

// Gathers the distinct colliders that meet the probe into the caller's span, without allocating.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, std::span<Collider*> out, int mask, bool triggers)
        : probe(probe), out(out), layerMask(mask), queryTriggers(triggers) {}
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // The probe may be on either side of the pair, so the other side is the one looked up,
        // with the child index that belongs to it.
        const bool first = w0->getCollisionObject() != probe;
        Collider* c = first ? detail::BulletAccess::ColliderOf(w0->getCollisionObject(), index0)
                            : detail::BulletAccess::ColliderOf(w1->getCollisionObject(), index1);
        Add(c);
        return 0;
    }
    void Add(Collider* c) {
        if (!Accepts(c, layerMask, queryTriggers)) return;
        // One collider can give several contact points, and SphereSweep may already have added it
        // by its box. The search covers just the slots filled so far.
        if (std::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count), c) !=
            out.begin() + static_cast<std::ptrdiff_t>(count))
            return;
        if (count < out.size())
            out[count++] = c;
        else
            ++dropped;
    }
    const btCollisionObject* probe;
    std::span<Collider*> out;
    int layerMask;
    bool queryTriggers;
    size_t count = 0;
    size_t dropped = 0;
};

// Every object whose box meets the sphere's box: a part whose box lies wholly inside the sphere
// counts at once (a contact test loses such parts to rounding when the sphere is far larger than
// they are); parts whose boxes cross the sphere's surface are tested exactly.
struct SphereSweep final : btBroadphaseAabbCallback {
    SphereSweep(btCollisionWorld& world, btCollisionObject& probe, Overlaps& overlaps,
                const btVector3& centre, double radius)
        : world(world), probe(probe), overlaps(overlaps), centre(centre), radius2(radius * radius) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object == &probe) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        bool crosses = false;
        btVector3 lo, hi;
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                compound->getChildShape(i)->getAabb(
                    object->getWorldTransform() * compound->getChildTransform(i), lo, hi);
                // Inside must run for each child, as it also adds those that are wholly within;
                // the non-short-circuiting |= ensures that.
                crosses |= Inside(object, i, lo, hi);
            }
        } else {
            shape->getAabb(object->getWorldTransform(), lo, hi);
            crosses |= Inside(object, -1, lo, hi);
        }
        // One test covers the whole object, however many of its parts cross. Parts already added
        // by their boxes may be reported again, and Add skips them.
        if (crosses) world.contactPairTest(&probe, object, overlaps);
        return true;
    }
    // Adds the part if its box is inside the sphere; answers whether the box crosses the surface.
    bool Inside(const btCollisionObject* object, int child, const btVector3& lo, const btVector3& hi) {
        // Squared distances from the centre to the farthest and nearest points of the box, in
        // double to keep precision. With radius 5 (25 squared), a box of 1..2 on each axis has
        // far2 12 and is inside. One of 4..6 on x and -1..1 on y and z has far2 38 and near2 16,
        // so it crosses. One starting at x = 6 has near2 of at least 36 and is left out.
        double far2 = 0, near2 = 0;
        for (int a = 0; a < 3; ++a) {
            const double l = static_cast<double>(lo[a]) - centre[a],
                         h = static_cast<double>(hi[a]) - centre[a];
            far2 += std::max(l * l, h * h);
            // On an axis where the centre lies between the two faces, the nearest distance is 0.
            const double near = l > 0 ? l : (h < 0 ? h : 0.0);
            near2 += near * near;
        }
        if (far2 <= radius2) {
            overlaps.Add(detail::BulletAccess::ColliderOf(object, child));
            return false;
        }
        return near2 <= radius2;
    }
    btCollisionWorld& world;
    btCollisionObject& probe;
    Overlaps& overlaps;
    btVector3 centre;
    double radius2;
};

// Places a collider at a pose chosen by the caller; only the scale comes from its transform. The
// centre is scaled, then rotated, then added: centre (0, 1, 0) at scale 2 and position (5, 0, 0),
// unrotated, gives (5, 2, 0).
btTransform ShapePose(const Collider& c, const Vector3& position, const Quaternion& rotation) {
    return BulletMath::Pose(position + rotation * Vector3::Scale(c.center(), c.transform()->lossyScale()),
                            rotation);
}
}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
    // Null both after a miss and for a hit on a static collider.
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

Vector3 Physics::gravity() {
    return s_gravity;
}
void Physics::SetGravity(const Vector3& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Debug::LogError("Physics gravity not changed: it is not a finite vector.");
        return;
    }
    // Stored even with no world running; a running one is told at once.
    s_gravity = gravity;
    if (PhysicsWorld::IsStarted()) PhysicsWorld::Get().SetGravity(gravity);
}
float Physics::defaultContactOffset() {
    return s_contactOffset;
}
void Physics::SetDefaultContactOffset(float offset) {
    // Zero is refused too, unlike for collider sizes.
    if (!std::isfinite(offset) || offset <= 0) {
        Debug::LogError("Physics defaultContactOffset not changed: it must be a positive number.");
        return;
    }
    s_contactOffset = offset;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld::IsStarted()) PhysicsWorld::Get().SyncTransforms();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, bool queryTriggers) {
    // Cleared before any check, so a call that returns false leaves no result from an earlier one.
    hit = RaycastHit{};
    PhysicsWorld* world = PhysicsWorld::IsStarted() ? &PhysicsWorld::Get() : nullptr;
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (!world || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
    // Scaled first, so a huge direction's length does not overflow.
    const float largest = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
    // A zero direction has no line to follow, and dividing by its largest component would give
    // infinity.
    if (!(largest > 0)) return false;
    const Vector3 scaled = direction * (1.0f / largest);
    // The largest component is now 1 in size, so the magnitude lies between 1 and about 1.73 and
    // the division is sound.
    const Vector3 unit = scaled * (1.0f / scaled.magnitude());
    // Must come before the test, so that the ray meets colliders where their transforms are now.
    world->SyncTransforms();
    // Bullet needs a finite end point; far beyond any scene stands in for "no limit".
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btVector3 from = BulletMath::ToBt(origin), to = BulletMath::ToBt(origin + unit * reach);
    ClosestRay ray(from, to, layerMask, queryTriggers);
    detail::BulletAccess::World(*world).rayTest(from, to, ray);
    if (!ray.hasHit() || !ray.hit) return false;
    hit.point = BulletMath::FromBt(ray.m_hitPointWorld);
    hit.normal = BulletMath::FromBt(ray.m_hitNormalWorld.normalized());
    // The fraction runs along from..to, whose length is `reach`. From y = 10 straight down with
    // maxDistance 20, a floor at y = 0 is hit at 0.5, which gives 10. With no limit the fraction
    // is multiplied by 1e6.
    hit.distance = ray.m_closestHitFraction * reach;
    hit.collider = ray.hit;
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      bool queryTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, queryTriggers);
}

// Finds how far, and which way, to move `a` so that it leaves `b`. The outputs are zeroed first
// and stay so when the answer is false.
bool Physics::ComputePenetration(const Collider& a, const Vector3& positionA, const Quaternion& rotationA,
                                 const Collider& b, const Vector3& positionB, const Quaternion& rotationB,
                                 Vector3& direction, float& distance) {
    direction = Vector3::zero();
    distance = 0;
    auto shapeA = detail::MakeBulletShape(a.Shape(a.transform()->lossyScale()));
    auto shapeB = detail::MakeBulletShape(b.Shape(b.transform()->lossyScale()));
    // A mesh collider without points has no shape and so overlaps nothing.
    if (!shapeA || !shapeB) return false;
    // Temporary objects that are not added to the world: it only lends its collision algorithms.
    // They hold raw pointers to the shapes, so shapeA and shapeB must outlive the test.
    btCollisionObject objectA, objectB;
    objectA.setCollisionShape(shapeA.get());
    objectB.setCollisionShape(shapeB.get());
    objectA.setWorldTransform(ShapePose(a, positionA, rotationA));
    objectB.setWorldTransform(ShapePose(b, positionB, rotationB));
    Deepest result(&objectA);
    detail::BulletAccess::World(PhysicsWorld::Get()).contactPairTest(&objectA, &objectB, result);
    // The depth is still 0 when no contact overlapped, and a zero normal could not be normalized
    // below.
    if (result.deepest >= 0 || result.normal.length2() == 0) return false;
    direction = BulletMath::FromBt(result.normal.normalized());
    // Turned positive for the caller: a deepest contact of -0.25 means moving `a` by 0.25 along
    // `direction`.
    distance = -result.deepest;
    return true;
}

// Fills `results` from the front, in no promised order, and returns how many slots were used. A
// return equal to the span's size may mean that more colliders were found than fitted.
int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int layerMask, bool queryTriggers) {
    PhysicsWorld* world = PhysicsWorld::IsStarted() ? &PhysicsWorld::Get() : nullptr;
    // A radius of 0 is allowed, while a negative or NaN one finds nothing.
    if (!world || !(radius >= 0) || !Finite(position) || results.empty()) return 0;
    world->SyncTransforms();
    // Past this Bullet's distances overflow; the sphere already holds every place a body can be.
    btSphereShape sphere(std::min(radius, 1e18f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(BulletMath::Pose(position, Quaternion::identity()));
    Overlaps overlaps(&probe, results, layerMask, queryTriggers);
    btVector3 lo, hi;
    sphere.getAabb(probe.getWorldTransform(), lo, hi);
    SphereSweep sweep(detail::BulletAccess::World(*world), probe, overlaps,
                      probe.getWorldTransform().getOrigin(), sphere.getRadius());
    // The broadphase offers the objects whose boxes meet the sphere's box; the sweep then decides
    // on each of their parts.
    detail::BulletAccess::World(*world).getBroadphase()->aabbTest(lo, hi, sweep);
    return static_cast<int>(overlaps.count);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              bool queryTriggers) {
    // Must not start empty: the call below returns 0 for an empty span, and multiplying a size of
    // 0 would not make it grow.
    std::vector<Collider*> found(64);
    for (;;) {
        const int n = OverlapSphereNonAlloc(position, radius, found, layerMask, queryTriggers);
        // Only a count below the size proves that nothing was left out. Exactly 64 found is
        // therefore not accepted, and the query runs again from the start with 256 slots.
        if (static_cast<size_t>(n) < found.size()) {
            found.resize(static_cast<size_t>(n));
            return found;
        }
        found.resize(found.size() * 4);
    }
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Debug::LogError(
            fmt::format("Physics.IgnoreLayerCollision: layers are 0..31, got {} and {}.", layer1, layer2));
        return;
    }
    // Called for its refresh alone: were the copy out of date, the next read would take it anew
    // and wipe out the change made here.
    Matrix();
    const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    uint32_t& row1 = s_collides[static_cast<size_t>(layer1)];
    uint32_t& row2 = s_collides[static_cast<size_t>(layer2)];
    // Both rows are changed to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of row 3
    // and bit 3 of row 5. For a layer with itself both names refer to one row, and the second
    // write repeats the first.
    row1 = ignore ? row1 & ~bit2 : row1 | bit2;
    row2 = ignore ? row2 & ~bit1 : row2 | bit1;
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Layers outside 0..31 do not collide, so they are reported as ignored.
    return !LayersCollide(layer1, layer2);
}
bool Physics::LayersCollide(int layer1, int layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    return (Matrix()[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

// Pairs each physics type with its own Describe. The concrete colliders name Collider as their
// base, so it is registered as well, although it is abstract.
void RegisterPhysicsTypes() {
    TypeRegistry::Register<Collider>(&Collider::Describe);
    TypeRegistry::Register<BoxCollider>(&BoxCollider::Describe);
    TypeRegistry::Register<SphereCollider>(&SphereCollider::Describe);
    TypeRegistry::Register<CapsuleCollider>(&CapsuleCollider::Describe);
    TypeRegistry::Register<MeshCollider>(&MeshCollider::Describe);
    TypeRegistry::Register<Rigidbody>(&Rigidbody::Describe);
    TypeRegistry::Register<CharacterJoint>(&CharacterJoint::Describe);
}

}  // namespace engine
