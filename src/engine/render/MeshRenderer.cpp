/*
 * Finds the mesh to draw through a cached MeshFilter reference.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
    type.Base<Renderer>();
}

Mesh* MeshRenderer::RenderMesh() {
    MeshFilter* filter = m_filter.Get();
    if (!filter) {
        filter = GetComponent<MeshFilter>();
        // A null result is stored too, so the search repeats on the next call.
        m_filter = filter;
    }
    return filter ? filter->sharedMesh() : nullptr;
}

}  // namespace engine
