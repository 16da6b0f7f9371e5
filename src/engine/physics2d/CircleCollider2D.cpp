/*
 * Describes a 2-D circle collider's radius and scales it into a Collider2DShape. Unlike the 3-D
 * sphere, a radius of 0 is refused.
 */
#include "engine/physics2d/CircleCollider2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
std::string ValidRadius(const float& r) {
    // An empty string means valid. Otherwise the text completes a sentence in SetRadius: -1 logs
    // that the radius was not changed because "it must be above 0, got -1".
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

Collider2DShape CircleCollider2D::Shape(Vector2 scale) const {
    Collider2DShape shape;
    // Radius 0.5 at scale (2, 3) becomes 1.5, so the circle stays round under uneven scale.
    shape.kind = Collider2DShape::Kind::Circle;
    // The world holds it above the smallest radius it can compute.
    shape.radius = m_radius * std::max(scale.x, scale.y);
    return shape;
}

}  // namespace engine
