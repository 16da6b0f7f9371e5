#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// The convex hull of a mesh's points, in the transform's frame.
//
// The points are given directly for now; once meshes exist, a mesh setter will fill them from the
// mesh's vertices (and `sharedMesh` will be the authored field). Only convex hulls are simulated:
// a collider with `convex` off still collides as its hull and says so once in the console, and
// keeps the flag for code that reads it. Without points it stays out of the world until given some.
class MeshCollider final : public Collider {
public:
    static void Describe(TypeBuilder<MeshCollider>& type);
    bool convex() const { return m_convex; }
    void SetConvex(bool convex);
    const std::vector<Vector3>& points() const { return m_points; }
    void SetPoints(std::vector<Vector3> points);
    ColliderShape Shape(const Vector3& scale) const override;

private:
    bool m_convex = true;
    std::vector<Vector3> m_points;
};

}  // namespace engine
