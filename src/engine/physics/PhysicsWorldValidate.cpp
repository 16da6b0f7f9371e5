#include <cmath>

#include "engine/base/Assert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletParts.h"
#include "engine/scene/Transform.h"

namespace engine {

// The world's own bookkeeping after a step, in the checked builds: every list entry knows its
// place, every body's compound matches its solids, no pose left the range Bullet can compute
// (runaways were reset), and the pairs kept for the next step are sorted without repeats.
void PhysicsWorld::Validate() const {
#if defined(TESSEL_ASSERTIONS) && TESSEL_ASSERTIONS
    for (size_t i = 0; i < m_own.size(); ++i)
        TESSEL_ASSERT(
            m_own[i].collider->m_worldIndex == i && m_own[i].transform == m_own[i].collider->transform(),
            "a collider's index is its place in the world's list");
    for (const OwnEntry& e : m_own)
        TESSEL_ASSERT(e.transform->watched(), "a static collider's transform is watched");
    for (const Transform* t : m_noticed)
        TESSEL_ASSERT(!t || (t->watched() && t->noticePending()), "a noticed transform is watched, once");
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        const Rigidbody* b = m_bodies[i];
        TESSEL_ASSERT(b->m_worldIndex == i, "a body's index is its place in the world's list");
        TESSEL_ASSERT(b->m_parts && b->m_parts->body, "a body in the world has its Bullet body");
        const btVector3& origin = b->m_parts->body->getWorldTransform().getOrigin();
        TESSEL_ASSERT(std::isfinite(origin.x()) && std::isfinite(origin.y()) && std::isfinite(origin.z()),
                      "no body keeps a pose that is not finite after a step");
        if (b->m_parts->compound)
            TESSEL_ASSERT(
                static_cast<size_t>(b->m_parts->compound->getNumChildShapes()) == b->m_solids.size(),
                "a body's compound holds exactly its solid colliders");
        for (size_t k = 0; k < b->m_solids.size(); ++k)
            TESSEL_ASSERT(b->m_solids[k]->m_childIndex == static_cast<int>(k) && b->m_solids[k]->m_body == b,
                          "a solid collider's child index is its place in its body's compound");
    }
    for (size_t i = 1; i < m_previous.size(); ++i)
        TESSEL_ASSERT(PairLess(m_previous[i - 1], m_previous[i]),
                      "the pair list stays sorted, without repeats");
#endif
}

}  // namespace engine
