/*
 * Builds a camera-facing ribbon from a list of points. The setters and Describe share the same
 * validators, which return an empty string for good data and the reason otherwise.
 * WillRenderForCamera rebuilds one mesh for the given camera, taking each point's width from
 * WidthAt, and RenderMesh hands that mesh out only if the last rebuild succeeded. It must
 * therefore run before RenderMesh for each camera.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/camera/Camera.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
std::string FinitePoints(const std::vector<Vector3>& points) {
    for (size_t i = 0; i < points.size(); ++i)
        if (!Finite(points[i])) return fmt::format("point {} is not a finite number", i);
    return std::string();
}
std::string Width(const float& v) {
    return std::isfinite(v) && v >= 0.0f ? std::string() : fmt::format("must be 0 or more, got {}", v);
}
std::string Curve(const AnimationCurve& c) {
    for (const Keyframe& k : c.keys())
        if (!std::isfinite(k.value) || k.value < 0.0f)
            return fmt::format("widths must be 0 or more, got {} at {}", k.value, k.time);
    return std::string();
}

}  // namespace

void LineRenderer::Describe(TypeBuilder<LineRenderer>& type) {
    type.Base<Renderer>();
    type.Field("m_Positions", &LineRenderer::m_Positions, &FinitePoints);
    type.Field("m_UseWorldSpace", &LineRenderer::m_UseWorldSpace);
    type.Field("m_WidthCurve", &LineRenderer::m_WidthCurve, &Curve);
    type.Field("m_WidthMultiplier", &LineRenderer::m_WidthMultiplier, &Width);
    type.Field("m_StartWidth", &LineRenderer::m_StartWidth, &Width);
    type.Field("m_EndWidth", &LineRenderer::m_EndWidth, &Width);
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
    const std::string why = FinitePoints(positions);
    if (!why.empty()) {
        Debug::LogError("LineRenderer positions not changed: " + why + ".");
        return;
    }
    m_Positions = positions;
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || static_cast<size_t>(index) >= m_Positions.size()) {
        Debug::LogError(
            fmt::format("LineRenderer has no position {} ({} positions).", index, m_Positions.size()));
        return;
    }
    if (!Finite(position)) {
        Debug::LogError("LineRenderer position not changed: it must be finite.");
        return;
    }
    m_Positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Gives the origin for a bad index without logging, unlike SetPosition.
    if (index < 0 || static_cast<size_t>(index) >= m_Positions.size()) return Vector3::zero();
    return m_Positions[static_cast<size_t>(index)];
}

void LineRenderer::SetWidthCurve(const AnimationCurve& curve) {
    const std::string why = Curve(curve);
    if (!why.empty()) {
        Debug::LogError("LineRenderer width curve not changed: " + why + ".");
        return;
    }
    m_WidthCurve = curve;
}

void LineRenderer::SetWidthMultiplier(float v) {
    if (Width(v).empty())
        m_WidthMultiplier = v;
    else
        Debug::LogError("LineRenderer width multiplier not changed: " + Width(v) + ".");
}
void LineRenderer::SetStartWidth(float v) {
    if (Width(v).empty())
        m_StartWidth = v;
    else
        Debug::LogError("LineRenderer start width not changed: " + Width(v) + ".");
}
void LineRenderer::SetEndWidth(float v) {
    if (Width(v).empty())
        m_EndWidth = v;
    else
        Debug::LogError("LineRenderer end width not changed: " + Width(v) + ".");
}

float LineRenderer::WidthAt(float t) const {
    // Keys of 0 or more can still give a curve that dips below 0 between them, so the product is
    // clamped.
    if (m_WidthCurve.length() > 0) return std::max(0.0f, m_WidthCurve.Evaluate(t) * m_WidthMultiplier);
    // Without keys the width is a straight blend: from 1 to 3, t = 0.25 gives 1.5.
    return m_StartWidth + (m_EndWidth - m_StartWidth) * t;
}

void LineRenderer::WillRenderForCamera(const Camera& camera) {
    // Cleared first so that the early returns below leave RenderMesh with null instead of the
    // strip built for an earlier camera.
    m_built = false;
    const size_t n = m_Positions.size();
    if (n < 2) return;
    m_world.resize(n);
    m_along.resize(n);
    const Transform* t = transform();
    for (size_t i = 0; i < n; ++i)
        m_world[i] = m_UseWorldSpace ? m_Positions[i] : t->TransformPoint(m_Positions[i]);
    m_along[0] = 0;
    for (size_t i = 1; i < n; ++i) m_along[i] = m_along[i - 1] + (m_world[i] - m_world[i - 1]).magnitude();
    const float total = m_along[n - 1];
    // Points that all coincide have no direction and would divide by zero at u; written as a
    // negation, the test catches NaN too.
    if (!(total > 0)) return;

    if (!m_mesh) {
        m_mesh = std::make_unique<Mesh>();
        m_mesh->name = "Line";
    }
    Mesh& m = *m_mesh;
    // Two vertices per point and two triangles per segment: 3 points make 6 vertices and 12
    // indices.
    m.vertices.resize(n * 2);
    m.normals.resize(n * 2);
    m.uv.resize(n * 2);
    m.triangles.resize((n - 1) * 6);
    const Vector3 eye = camera.transform()->position();
    // Fallback for a first point seen end-on, before a side has been computed.
    Vector3 lastSide = camera.transform()->right();
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = m_world[i];
        // Direction through the point: from its neighbours, so joints bend half each way.
        Vector3 along = m_world[std::min(i + 1, n - 1)] - m_world[i > 0 ? i - 1 : 0];
        // The two neighbours can coincide, as around B in A, B, A. The line's overall direction
        // stands in; if that is zero as well, the cross product below vanishes and lastSide is
        // used.
        if (along.sqrMagnitude() < 1e-12f) along = m_world[n - 1] - m_world[0];
        const Vector3 toEye = eye - p;
        // Across the line, in the plane facing the eye (left-handed: view x tangent points left).
        Vector3 side = Vector3::Cross(along, toEye);
        if (side.sqrMagnitude() < 1e-12f)
            side = lastSide;  // looking straight down the line: keep the last turn
        else
            side = side.normalized();
        lastSide = side;
        const float u = m_along[i] / total;
        // Half the width goes to each side: a width of 1.5 puts the edges 0.75 from the point.
        const float h = WidthAt(u) * 0.5f;
        m.vertices[i * 2] = p - side * h;
        m.vertices[i * 2 + 1] = p + side * h;
        // A point at the eye itself has no direction to it, so up keeps the normal finite.
        const Vector3 normal = toEye.sqrMagnitude() > 0 ? toEye.normalized() : Vector3::up();
        m.normals[i * 2] = m.normals[i * 2 + 1] = normal;
        m.uv[i * 2] = {u, 0};
        m.uv[i * 2 + 1] = {u, 1};
    }
    // Far points or a vast width overflow; such a mesh would be refused at every frame.
    for (size_t i = 0; i < n * 2; ++i) {
        if (!Finite(m.vertices[i])) {
            if (!m_saidOverflow)
                Debug::LogError(
                    fmt::format("LineRenderer on \"{}\" is not drawn: its length or width is past "
                                "the float range.",
                                gameObject()->name));
            m_saidOverflow = true;
            return;
        }
    }
    // Re-arms the message: the next overflow after a good build is logged again.
    m_saidOverflow = false;
    for (size_t i = 0; i + 1 < n; ++i) {
        const auto a = static_cast<uint32_t>(i * 2);
        // With two points the strip is triangles 0, 1, 3 and 0, 3, 2. The last point starts no
        // segment, so the loop ends one before it.
        uint32_t* tri = &m.triangles[i * 6];
        // a / a+1 are the two edges here, a+2 / a+3 at the next point.
        tri[0] = a, tri[1] = a + 1, tri[2] = a + 3, tri[3] = a, tri[4] = a + 3, tri[5] = a + 2;
    }
    // Recomputes the bounds and raises the version, which is how the render world sees that the
    // refilled arrays differ from its GPU copy.
    m.MarkChanged();
    m_built = true;
}

Mesh* LineRenderer::RenderMesh() {
    return m_built ? m_mesh.get() : nullptr;
}

}  // namespace engine
