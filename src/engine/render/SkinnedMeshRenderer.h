#pragma once
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws its own mesh with blend shapes applied on the CPU: vertex = base + sum(weight / 100 *
// delta). Weights run 0..100 (others are clamped); a weight of a shape the mesh does not have is
// refused with an error. The morphed copy is made only when a weight changed, and only while some
// weight is not 0 (otherwise the asset itself is drawn).
// Content: {"type": "SkinnedMeshRenderer", "fields": {"m_Mesh": {"asset": "Meshes/Blob"},
//           "m_BlendShapeWeights": [0, 50], "m_Materials": [...]}}
class SkinnedMeshRenderer final : public Renderer {
public:
    static void Describe(TypeBuilder<SkinnedMeshRenderer>& type);

    // Animation clips can drive weights 0 .. this-1 as "blendShape.<index>".
    static constexpr int MAX_ANIMATED_BLEND_SHAPES = 8;

    Mesh* sharedMesh() const { return m_Mesh.Get(); }
    void SetSharedMesh(Mesh* mesh);
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    Mesh* RenderMesh() override;

private:
    void Morph(const Mesh& base);
    void CheckWeights();
    Ref<Mesh> m_Mesh;
    std::vector<float> m_BlendShapeWeights;
    std::unique_ptr<Mesh> m_morphed;
    uint32_t m_morphedFrom = 0;  // version of the base the copy was made from
    bool m_dirty = true;
};

}  // namespace engine
