/*
 * Gives a 2-D collider its rectangular shape. SetSize and the field registered in Describe share
 * one check, and an accepted SetSize goes through Rebuild, so a shape already in the world is made
 * again. Collider2D calls CreateShape whenever it attaches.
 */
#include "engine/physics2d/BoxCollider2D.h"

#include <cmath>
#include <string>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
// Box2D needs some area to build a polygon from.
std::string ValidSize(const Vector2& s) {
    // An empty string means accepted; isfinite is needed because infinity would pass the test
    // against 0.
    if (std::isfinite(s.x) && std::isfinite(s.y) && s.x > 0.0f && s.y > 0.0f) return {};
    return fmt::format("both sides must be above 0, got [{}, {}]", s.x, s.y);
}
constexpr float MIN_HALF_SIDE = 0.5f * b2_linearSlop;
}  // namespace

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& type) {
    type.Base<Collider2D>();
    type.Field("m_size", &BoxCollider2D::m_size, &ValidSize);
}

void BoxCollider2D::SetSize(const Vector2& size) {
    if (std::string why = ValidSize(size); !why.empty()) {
        Debug::LogError(fmt::format("BoxCollider2D size not changed: {}.", why));
        return;
    }
    m_size = size;
    Rebuild();
}

b2Fixture* BoxCollider2D::CreateShape(b2Body& body, b2FixtureDef& def, Vector2 center, float angle,
                                      Vector2 scale) const {
    b2PolygonShape box;
    // A transform scaled to nothing still gets a sliver Box2D can handle.
    const float hx = std::max(0.5f * m_size.x * scale.x, MIN_HALF_SIDE);
    const float hy = std::max(0.5f * m_size.y * scale.y, MIN_HALF_SIDE);
    // SetAsBox takes half sides: size (2, 1) at scale (3, 1) gives hx 3 and hy 0.5.
    box.SetAsBox(hx, hy, b2Vec2(center.x, center.y), angle);
    def.shape = &box;
    return body.CreateFixture(&def);
}

}  // namespace engine
