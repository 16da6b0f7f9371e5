/*
 * Gives a 2-D collider its round shape. ValidRadius guards SetRadius and is also handed to the
 * type description; Collider2D asks CreateShape for the fixture when it attaches or rebuilds.
 */
#include "engine/physics2d/CircleCollider2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
std::string ValidRadius(const float& r) {
    return std::isfinite(r) && r > 0.0f ? std::string() : fmt::format("must be above 0, got {}", r);
}
}  // namespace

void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& type) {
    type.Base<Collider2D>();
    type.Field("m_radius", &CircleCollider2D::m_radius, &ValidRadius);
}

void CircleCollider2D::SetRadius(float radius) {
    if (std::string why = ValidRadius(radius); !why.empty()) {
        Debug::LogError(fmt::format("CircleCollider2D radius not changed: it {}.", why));
        return;
    }
    m_radius = radius;
    Rebuild();
}

b2Fixture* CircleCollider2D::CreateShape(b2Body& body, b2FixtureDef& def, Vector2 center, float,
                                         Vector2 scale) const {
    b2CircleShape circle;
    circle.m_p = b2Vec2(center.x, center.y);
    // Radius 0.5 at scale (2, 3) gives 1.5; the floor keeps a scale of 0 from making an empty
    // circle.
    circle.m_radius = std::max(m_radius * std::max(scale.x, scale.y), 0.5f * b2_linearSlop);
    def.shape = &circle;
    // Box2D clones the shape, so the local may go out of scope.
    return body.CreateFixture(&def);
}

}  // namespace engine
