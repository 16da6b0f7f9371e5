/*
 * Picks the mesh to draw for a blend-shaped object and rebuilds a morphed copy when its inputs
 * changed. Setters, the load check and animation clips change the weights and mark the copy dirty.
 * RenderMesh() returns the asset itself while no usable weight is set, and otherwise calls Morph()
 * if the weights, the mesh or the mesh's version differ from what the copy was made of.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/AnimatedProperties.h"
#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& type) {
    type.Base<Renderer>();
    type.Field("m_Mesh", &SkinnedMeshRenderer::m_Mesh);
    type.Field("m_BlendShapeWeights", &SkinnedMeshRenderer::m_BlendShapeWeights);
    type.AfterLoad(&SkinnedMeshRenderer::CheckWeights);
    // Clips drive weights by index ("blendShape.0"): shape names live in the mesh, not the class.
    for (int i = 0; i < MAX_ANIMATED_BLEND_SHAPES; ++i) {
        // The index is captured by value, so each property keeps its own. All of them are
        // registered whatever the mesh has; driving a shape it lacks ends in the error of
        // SetBlendShapeWeight().
        AnimatedProperties::Register(
            typeid(SkinnedMeshRenderer), fmt::format("blendShape.{}", i),
            AnimatedProperties::Property{
                [i](const Component& c) {
                    return static_cast<const SkinnedMeshRenderer&>(c).GetBlendShapeWeight(i);
                },
                [i](Component& c, float v) {
                    static_cast<SkinnedMeshRenderer&>(c).SetBlendShapeWeight(i, v);
                }});
    }
}

// Authored weights follow the same rules as SetBlendShapeWeight.
void SkinnedMeshRenderer::CheckWeights() {
    // The finite test comes first because clamping leaves NaN as it is. An authored 150 becomes
    // 100. The number of weights is not compared with the mesh here; surplus ones are ignored when
    // drawing.
    for (float& w : m_BlendShapeWeights) {
        if (!std::isfinite(w)) {
            Debug::LogError("SkinnedMeshRenderer: a blend shape weight must be a finite number; it is 0.");
            w = 0.0f;
        }
        w = std::clamp(w, 0.0f, 100.0f);
    }
    m_dirty = true;
}

void SkinnedMeshRenderer::SetSharedMesh(Mesh* mesh) {
    m_Mesh = mesh;
    m_dirty = true;
    // Versions count per mesh, so another mesh can share the old one's: the copy starts afresh.
    m_morphedFrom = 0;
}

// The list may be shorter than the mesh's shapes: with authored weights [0, 50], index 3 reads as
// 0.
float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_BlendShapeWeights.size() ? m_BlendShapeWeights[index]
                                                                                 : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    const Mesh* mesh = m_Mesh.Get();
    const int count = mesh ? mesh->blendShapeCount() : 0;
    if (index < 0 || index >= count) {
        Debug::LogError(fmt::format("SkinnedMeshRenderer on \"{}\": no blend shape {} (the mesh has {}).",
                                    gameObject() ? gameObject()->name : std::string("?"), index, count));
        return;
    }
    if (!std::isfinite(weight)) {
        Debug::LogError("SkinnedMeshRenderer: a blend shape weight must be a finite number.");
        return;
    }
    weight = std::clamp(weight, 0.0f, 100.0f);
    // Grows to the full shape count so the index below is in range. The added zeros do not alter
    // the result, so this alone does not mark the copy dirty.
    if (m_BlendShapeWeights.size() < static_cast<size_t>(count)) m_BlendShapeWeights.resize(count, 0.0f);
    // Setting an unchanged weight, as a clip holding a pose does, costs no new morph.
    if (m_BlendShapeWeights[index] == weight) return;
    m_BlendShapeWeights[index] = weight;
    m_dirty = true;
}

Mesh* SkinnedMeshRenderer::RenderMesh() {
    Mesh* base = m_Mesh.Get();
    if (!base) return nullptr;
    bool any = false;
    // Both bounds matter: a weight without a shape must not cause a morph that would change
    // nothing.
    for (size_t i = 0; i < m_BlendShapeWeights.size() && i < base->blendShapes.size(); ++i)
        any = any || m_BlendShapeWeights[i] != 0.0f;
    if (!any) return base;
    // The version test catches a base mesh edited in place, which none of the setters here would
    // notice.
    if (m_dirty || !m_morphed || m_morphedFrom != base->version()) Morph(*base);
    return m_morphed.get();
}

void SkinnedMeshRenderer::Morph(const Mesh& base) {
    if (!m_morphed) {
        m_morphed = std::make_unique<Mesh>();
        m_morphed->name = base.name + " (morphed)";
    }
    Mesh& out = *m_morphed;
    // Same sizes every time, so after the first morph this reuses the buffers.
    out.vertices = base.vertices;
    // Vertices and normals are copied afresh each time because the deltas are added onto them;
    // otherwise every morph would pile onto the last one. Shapes do not touch uv and triangles, so
    // those are copied only for a changed base.
    out.normals = base.normals;
    if (out.uv.size() != base.uv.size() || m_morphedFrom != base.version()) out.uv = base.uv;
    if (out.triangles.size() != base.triangles.size() || m_morphedFrom != base.version())
        out.triangles = base.triangles;
    for (size_t s = 0; s < base.blendShapes.size() && s < m_BlendShapeWeights.size(); ++s) {
        // A weight of 50 gives w = 0.5, so a delta of (0, 2, 0) raises the vertex by 1.
        const float w = m_BlendShapeWeights[s] / 100.0f;
        if (w == 0.0f) continue;
        const Mesh::BlendShape& shape = base.blendShapes[s];
        for (size_t i = 0; i < out.vertices.size() && i < shape.deltaVertices.size(); ++i)
            out.vertices[i] += shape.deltaVertices[i] * w;
        for (size_t i = 0; i < out.normals.size() && i < shape.deltaNormals.size(); ++i)
            out.normals[i] += shape.deltaNormals[i] * w;
    }
    for (Vector3& n : out.normals) {
        const float m = n.magnitude();
        // Added deltas leave normals off unit length. One that cancelled out to almost nothing is
        // left alone, as dividing by its length would blow up.
        if (m > 1e-12f) n = n / m;
    }
    out.MarkChanged();
    // Set only after the uv and triangle tests above, which compare against the previous version.
    m_morphedFrom = base.version();
    m_dirty = false;
}

}  // namespace engine
