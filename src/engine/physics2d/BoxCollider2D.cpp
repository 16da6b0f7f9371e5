#include "engine/physics2d/BoxCollider2D.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
// Box2D needs some area to build a polygon from.
std::string ValidSize(const Vector2& s) {
    if (std::isfinite(s.x) && std::isfinite(s.y) && s.x > 0.0f && s.y > 0.0f) return {};
    return fmt::format("both sides must be above 0, got [{}, {}]", s.x, s.y);
}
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

Collider2DShape BoxCollider2D::Shape(Vector2 scale) const {
    Collider2DShape shape;
    shape.kind = Collider2DShape::Kind::Box;
    // The world holds a transform scaled to nothing at a sliver it can compute.
    shape.halfExtents = Vector2(0.5f * m_size.x * scale.x, 0.5f * m_size.y * scale.y);
    return shape;
}

}  // namespace engine
