/*
 * Derives and checks the data of a CPU mesh whose arrays are public and can be edited directly.
 * After an edit, MarkChanged recomputes the bounds and raises the version. It does not touch the
 * normals: RecalculateNormals has to be called for those, before MarkChanged, so that the new
 * version covers them. IsValid changes nothing in the mesh and reports the first problem it finds.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

Mesh::~Mesh() {
    RenderWorld::ForgetMesh(GetInstanceID());
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    // With duplicate names the first shape wins.
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        m_bounds = Bounds();
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    // Blend shapes can push vertices out; the bounds hold every shape at full weight so culling never
    // drops a morphed mesh.
    for (const BlendShape& shape : blendShapes) {
        // This can run on a mesh that IsValid has not checked, so a delta list longer than the
        // vertices is cut off here.
        for (size_t i = 0; i < shape.deltaVertices.size() && i < vertices.size(); ++i) {
            const Vector3 p = vertices[i] + shape.deltaVertices[i];
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
    }
    m_bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // MeshFile::Read calls this before IsValid, so bad indices are skipped here and reported
        // there.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces (left-handed world): the cross product order gives the outward normal.
        const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product's length is twice the triangle's area, so larger triangles weigh more:
        // right-angled legs of 2 and 3 add a vector of length 6, legs of 1 and 1 add length 1.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        const float m = n.magnitude();
        // A vertex used by no triangle, or only by ones without area, has a zero sum and gets up
        // instead of a division by zero.
        n = m > 1e-12f ? n / m : Vector3::up();
    }
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++m_version;
}

bool Mesh::IsValid(std::string& why) const {
    const size_t n = vertices.size();
    // Sizes are compared before the loops below index these arrays by vertex number; an empty
    // array counts as absent.
    if (!normals.empty() && normals.size() != n) {
        why = fmt::format("{} normals for {} vertices", normals.size(), n);
        return false;
    }
    if (!uv.empty() && uv.size() != n) {
        why = fmt::format("{} UVs for {} vertices", uv.size(), n);
        return false;
    }
    if (triangles.size() % 3 != 0) {
        why = fmt::format("{} indices is not a whole number of triangles", triangles.size());
        return false;
    }
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] >= n) {
            why = fmt::format("index {} is {}, but there are only {} vertices", i, triangles[i], n);
            return false;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!Finite(vertices[i]) || (!normals.empty() && !Finite(normals[i]))) {
            why = fmt::format("vertex {} is not a finite number", i);
            return false;
        }
        if (!uv.empty() && !(std::isfinite(uv[i].x) && std::isfinite(uv[i].y))) {
            why = fmt::format("the UV of vertex {} is not a finite number", i);
            return false;
        }
    }
    for (const BlendShape& shape : blendShapes) {
        if (shape.deltaVertices.size() != n ||
            (!shape.deltaNormals.empty() && shape.deltaNormals.size() != n)) {
            why =
                fmt::format("blend shape \"{}\" has {} position deltas and {} normal deltas for {} vertices",
                            shape.name, shape.deltaVertices.size(), shape.deltaNormals.size(), n);
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!Finite(shape.deltaVertices[i]) ||
                (!shape.deltaNormals.empty() && !Finite(shape.deltaNormals[i]))) {
                why = fmt::format("blend shape \"{}\": delta {} is not a finite number", shape.name, i);
                return false;
            }
        }
    }
    return true;
}

}  // namespace engine
