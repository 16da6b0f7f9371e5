/*
 * Draws batches of textured, vertex-coloured triangles, placed in pixels, into whichever
 * framebuffer is bound. Create builds the program and records the vertex layout in a vertex array;
 * Draw then refills the two buffers and issues an indexed draw for each usable command, with its
 * own clip and texture. The GL context must be current for creation, drawing and destruction
 * alike. Draw does not restore the blend, depth, cull, scissor and viewport state it sets, so
 * whatever draws next must set its own.
 */
#include "engine/render/GlOverlayPass.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "engine/render/GlProgram.h"

namespace engine {

namespace {

// Written once for both APIs; the version line comes first at run time.
constexpr const char* VERTEX_SHADER = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* FRAGMENT_SHADER = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTex, vUV);
}
)";

}  // namespace

std::unique_ptr<GlOverlayPass> GlOverlayPass::Create(bool gles, std::string& error) {
    std::unique_ptr<GlOverlayPass> pass(new GlOverlayPass());
    pass->m_program = GlProgram::Build(GlProgram::Header(gles, "mediump"), VERTEX_SHADER, FRAGMENT_SHADER,
                                       "overlay", error);
    if (!pass->m_program) return nullptr;
    pass->m_uScreen = glGetUniformLocation(pass->m_program, "uScreen");
    glUseProgram(pass->m_program);
    // glUniform1i writes to the program in use, hence glUseProgram first. Unit 0 matches the
    // GL_TEXTURE0 that Draw activates.
    glUniform1i(glGetUniformLocation(pass->m_program, "uTex"), 0);

    glGenVertexArrays(1, &pass->m_vao);
    glGenBuffers(1, &pass->m_vbo);
    glGenBuffers(1, &pass->m_ebo);
    glBindVertexArray(pass->m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, pass->m_vbo);
    // The vertex array remembers this element buffer, so Draw gets it back by binding m_vao. It
    // does not remember the GL_ARRAY_BUFFER binding, which Draw makes again before uploading.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pass->m_ebo);
    const GLsizei stride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: each colour byte reaches the shader as 0 to 1, so 255 becomes 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);
    return pass;
}

// Create can drop a pass whose program failed to build, before any buffer exists, so each name is
// checked.
GlOverlayPass::~GlOverlayPass() {
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ebo) glDeleteBuffers(1, &m_ebo);
    if (m_program) glDeleteProgram(m_program);
}

void GlOverlayPass::Draw(int width, int height, const std::vector<OverlayVertex>& vertices,
                         const std::vector<uint16_t>& indices, const std::vector<OverlayCommand>& commands,
                         const std::vector<unsigned>& textures, unsigned white) {
    if (vertices.empty() || indices.empty() || commands.empty() || width <= 0 || height <= 0) return;
    // An index past the vertices would have GL read outside the buffer.
    for (uint16_t i : indices)
        if (i >= vertices.size()) return;
    glUseProgram(m_program);
    // The vertex shader divides by this size and flips y, putting the origin at the top left: at
    // 800x600, pixel (200, 150) lands at (-0.5, 0.5).
    glUniform2f(m_uScreen, static_cast<float>(width), static_cast<float>(height));
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1.0 gives
    // 0.5 + 1.0 * 0.5 = 1.0, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);

    // Grown, never shrunk: a steady overlay refills the same storage.
    const size_t vertexBytes = vertices.size() * sizeof(OverlayVertex);
    const size_t indexBytes = indices.size() * sizeof(uint16_t);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    if (vertexBytes > m_vboBytes) {
        // At least doubling keeps reallocations rare: with 1000 bytes held, a need of 1100
        // allocates 2000, and a need of 5000 allocates 5000.
        m_vboBytes = std::max(vertexBytes, m_vboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices.data());
    if (indexBytes > m_eboBytes) {
        m_eboBytes = std::max(indexBytes, m_eboBytes * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_eboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());

    // No texture has the name 0, so the first real one is bound whatever earlier passes left;
    // after that, runs of commands sharing a texture bind it once.
    unsigned bound = 0;
    for (const OverlayCommand& c : commands) {
        if (c.indexCount == 0 || c.clip.width <= 0 || c.clip.height <= 0) continue;
        // A command past the end of the indices is refused rather than read out of bounds.
        if (static_cast<size_t>(c.firstIndex) + c.indexCount > indices.size()) continue;
        // Handles count from 1, so handle 3 reads textures[2]. Handle 0, one past the end or a
        // freed slot falls back to white.
        unsigned texture = white;
        if (c.texture != 0 && c.texture <= textures.size() && textures[c.texture - 1])
            texture = textures[c.texture - 1];
        if (texture != bound) {
            glBindTexture(GL_TEXTURE_2D, texture);
            bound = texture;
        }
        // GL measures the scissor's y from the bottom edge, unlike the vertex positions, and the
        // clip is passed on unchanged.
        glScissor(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        // With an element buffer bound, the last argument is a byte offset: firstIndex 6 starts at
        // byte 12.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint16_t)));
    }
    glBindVertexArray(0);
}

}  // namespace engine
