/*
 * Keeps a cloud of points and hands it to the physics world as a convex hull at the object's
 * scale. New points are checked, stored and followed by a rebuild, which is also how a collider
 * that was waiting for points gets into the world.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// An empty list passes: it is the state without a shape, and setting it on a live collider takes
// it out of the world.
const char* CheckPoints(const std::vector<Vector3>& points) {
    for (const Vector3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return "a point is not finite";
    return nullptr;
}
}  // namespace

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) {
    type.Base<Collider>();
    type.Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
    type.Property("points", &MeshCollider::points, &MeshCollider::SetPoints, &CheckPoints);
}

void MeshCollider::SetConvex(bool convex) {
    // No rebuild, because the shape is the hull whichever way the flag stands.
    m_convex = convex;
}

void MeshCollider::SetPoints(std::vector<Vector3> points) {
    if (const char* why = CheckPoints(points)) {
        Debug::LogError(std::string("MeshCollider points not changed: ") + why + ".");
        return;
    }
    m_points = std::move(points);
    Rebuild();
}

ColliderShape MeshCollider::Shape(const Vector3& scale) const {
    ColliderShape shape;
    // Without points there is no shape: it joins the world once it has them.
    if (m_points.empty()) return shape;
    if (!m_convex)
        Debug::LogWarning("MeshCollider on \"" + gameObject()->name +
                          "\" is not convex: it collides as the convex hull of its points.");
    shape.kind = ColliderShape::Kind::Hull;
    // Held within ±1e6 on each axis, as the other shapes' sizes are.
    auto at = [](float v, float s) { return std::copysign(Extent(v, s), v * s); };
    shape.points.reserve(m_points.size());
    // Extent returns a magnitude, so the sign is put back from the plain product: -2 at scale 3
    // gives 6, then -6. Without it the points would all fold into one octant.
    for (const Vector3& p : m_points)
        shape.points.push_back({at(p.x, scale.x), at(p.y, scale.y), at(p.z, scale.z)});
    return shape;
}

}  // namespace engine
