#include "engine/base/Assert.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/detail/Box2DParts.h"

namespace engine {

// The world's own bookkeeping after a step, in the checked builds: every list entry knows its
// place and has its Box2D body, and the pairs kept for the next step are sorted, lower id first.
void Physics2DWorld::Validate() const {
#if defined(TESSEL_ASSERTIONS) && TESSEL_ASSERTIONS
    for (size_t i = 0; i < m_bodies.size(); ++i) {
        TESSEL_ASSERT(m_bodies[i]->m_worldIndex == i, "a body's index is its place in the world's list");
        TESSEL_ASSERT(m_bodies[i]->m_parts && m_bodies[i]->m_parts->body,
                      "a body in the world has its Box2D body");
        TESSEL_ASSERT(
            m_box2d->bodyList.size() == m_bodies.size() && m_box2d->bodyList[i] == m_bodies[i]->m_parts->body,
            "the world's list of Box2D bodies follows its list of bodies");
    }
    for (size_t i = 0; i < m_statics.size(); ++i) {
        const Collider2D* c = m_statics[i].collider;
        TESSEL_ASSERT(c->m_staticIndex == i && m_statics[i].transform == c->transform(),
                      "a static collider's index is its place in the list");
        TESSEL_ASSERT(c->m_parts && c->m_parts->ownBody, "a static collider in the world has its Box2D body");
    }
    for (size_t i = 0; i < m_previous.size(); ++i) {
        const Pair& p = m_previous[i];
        TESSEL_ASSERT(p.idA < p.idB, "a pair names the lower instance id first");
        if (i == 0) continue;
        const Pair& q = m_previous[i - 1];
        TESSEL_ASSERT(q.idA < p.idA ||
                          (q.idA == p.idA && (q.idB < p.idB || (q.idB == p.idB && q.trigger <= p.trigger))),
                      "the pair list stays sorted");
    }
#endif
}

}  // namespace engine
