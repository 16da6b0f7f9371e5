#pragma once
#include "engine/base/Ref.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer final : public Renderer {
public:
    static void Describe(TypeBuilder<MeshRenderer>& type);
    Mesh* RenderMesh() override;

private:
    Ref<MeshFilter> m_filter;  // found on first draw, looked up again once it is gone
};

}  // namespace engine
