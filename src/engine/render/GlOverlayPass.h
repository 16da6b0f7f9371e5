#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// The GL side of the immediate-mode overlay: one small program for 2-D textured, vertex-coloured
// triangles in pixels, and one vertex and index buffer refilled per list (they keep their size, so a
// steady overlay creates no buffer per frame). Owned by GlBackend, made on first use.
class GlOverlayPass {
public:
    // Null with the reason when the shaders do not build for the context.
    static std::unique_ptr<GlOverlayPass> Create(bool gles, std::string& error);
    ~GlOverlayPass();
    GlOverlayPass(const GlOverlayPass&) = delete;
    GlOverlayPass& operator=(const GlOverlayPass&) = delete;

    // Into the bound framebuffer of the target's size. `textures` maps handle - 1 to a GL texture
    // name (0 for a free slot); handle 0, or one not there, samples `white`. Leaves blending on, depth
    // test, culling and scissor off: the caller restores its own state.
    void Draw(int width, int height, const std::vector<OverlayVertex>& vertices,
              const std::vector<uint16_t>& indices, const std::vector<OverlayCommand>& commands,
              const std::vector<unsigned>& textures, unsigned white);

private:
    GlOverlayPass() = default;
    unsigned m_program = 0;
    int m_uScreen = -1;
    unsigned m_vao = 0, m_vbo = 0, m_ebo = 0;
    size_t m_vboBytes = 0, m_eboBytes = 0;
};

}  // namespace engine
