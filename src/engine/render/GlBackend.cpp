#include "engine/render/GlBackend.h"

#include <cstddef>
#include <cstring>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Written once for both APIs; the version line comes first at run time.
constexpr const char* VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec2 vUV;
void main() {
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
    vUV = aUV;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* FRAGMENT_SHADER = R"(
in vec3 vNormal;
in vec2 vUV;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 base = uColor * texture(uTex, vUV);
    if (uLit != 0) {
        float diffuse = max(dot(normalize(vNormal), uLightDir), 0.0);
        base.rgb *= uAmbient + uLightColor * diffuse;
    }
    fragColor = base;
}
)";

// Debug lines: flat colour per vertex, no lighting.
constexpr const char* LINE_VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* LINE_FRAGMENT_SHADER = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace

std::unique_ptr<GlBackend> GlBackend::Create(std::unique_ptr<GlContext> context, std::string& error) {
    std::unique_ptr<GlBackend> backend(new GlBackend());
    backend->m_context = std::move(context);
    backend->m_context->MakeCurrent();
    if (!backend->Init(error)) return nullptr;
    return backend;
}

bool GlBackend::Init(std::string& error) {
    const bool gles = m_context->IsGles();
    const int version = epoxy_gl_version();
    if (version < (gles ? 30 : 33)) {
        error = fmt::format("the context gives {} {}.{}, and 3.{} is needed", gles ? "GLES" : "OpenGL",
                            version / 10, version % 10, gles ? 0 : 3);
        return false;
    }
    // GLES version strings name the API themselves ("OpenGL ES 3.2 Mesa ..."), desktop ones do not.
    m_description = fmt::format("{}{} on {}", gles ? "" : "OpenGL ",
                                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    const std::string header = GlProgram::Header(gles);
    m_program = GlProgram::Build(header, VERTEX_SHADER, FRAGMENT_SHADER, "mesh", error);
    if (!m_program) return false;
    m_uModel = glGetUniformLocation(m_program, "uModel");
    m_uViewProj = glGetUniformLocation(m_program, "uViewProj");
    m_uColor = glGetUniformLocation(m_program, "uColor");
    m_uLit = glGetUniformLocation(m_program, "uLit");
    m_uLightDir = glGetUniformLocation(m_program, "uLightDir");
    m_uLightColor = glGetUniformLocation(m_program, "uLightColor");
    m_uAmbient = glGetUniformLocation(m_program, "uAmbient");
    m_uTex = glGetUniformLocation(m_program, "uTex");
    glUseProgram(m_program);
    glUniform1i(m_uTex, 0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Front faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return InitLines(header, error);
}

bool GlBackend::InitLines(const std::string& header, std::string& error) {
    m_lineProgram = GlProgram::Build(header, LINE_VERTEX_SHADER, LINE_FRAGMENT_SHADER, "debug line", error);
    if (!m_lineProgram) return false;
    m_uLineViewProj = glGetUniformLocation(m_lineProgram, "uViewProj");
    glGenVertexArrays(1, &m_lineVao);
    glGenBuffers(1, &m_lineVbo);
    glBindVertexArray(m_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<const void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<const void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);
    glUseProgram(m_program);
    return true;
}

GlBackend::~GlBackend() {
    if (!m_context) return;
    m_context->MakeCurrent();
    m_overlay.reset();
    for (GpuMesh& m : m_meshes) {
        if (!m.live) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (unsigned t : m_textures)
        if (t) glDeleteTextures(1, &t);
    if (m_whiteTexture) glDeleteTextures(1, &m_whiteTexture);
    if (m_lineVao) glDeleteVertexArrays(1, &m_lineVao);
    if (m_lineVbo) glDeleteBuffers(1, &m_lineVbo);
    if (m_lineProgram) glDeleteProgram(m_lineProgram);
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_colorBuffer) glDeleteRenderbuffers(1, &m_colorBuffer);
    if (m_depthBuffer) glDeleteRenderbuffers(1, &m_depthBuffer);
    if (m_program) glDeleteProgram(m_program);
}

void GlBackend::Upload(GpuMesh& gpu, const Mesh& mesh) {
    const size_t n = mesh.vertices.size();
    m_scratch.resize(n * 8);
    for (size_t i = 0; i < n; ++i) {
        float* v = &m_scratch[i * 8];
        const Vector3& p = mesh.vertices[i];
        const Vector3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
        const Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2();
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x, v[7] = uv.y;
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    const auto bytes = static_cast<GLsizeiptr>(m_scratch.size() * sizeof(float));
    const auto indexBytes = static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t));
    if (gpu.vertexCount == n && gpu.indexCount == static_cast<int>(mesh.triangles.size())) {
        // Same sizes: the buffers are refilled in place (indices too, they may have changed).
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_scratch.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, mesh.triangles.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, bytes, m_scratch.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t)), mesh.triangles.data(),
                     GL_STATIC_DRAW);
        gpu.vertexCount = n;
        gpu.indexCount = static_cast<int>(mesh.triangles.size());
    }
    glBindVertexArray(0);
}

uint32_t GlBackend::CreateMesh(const Mesh& mesh) {
    uint32_t handle;
    if (!m_freeMeshes.empty()) {
        handle = m_freeMeshes.back();
        m_freeMeshes.pop_back();
    } else {
        m_meshes.emplace_back();
        handle = static_cast<uint32_t>(m_meshes.size());
    }
    GpuMesh& gpu = m_meshes[handle - 1];
    gpu = GpuMesh{};
    gpu.live = true;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    gpu.indexCount = -1;
    Upload(gpu, mesh);
    return handle;
}

void GlBackend::UpdateMesh(uint32_t handle, const Mesh& mesh) {
    if (handle == 0 || handle > m_meshes.size() || !m_meshes[handle - 1].live) return;
    Upload(m_meshes[handle - 1], mesh);
}

void GlBackend::DestroyMesh(uint32_t handle) {
    if (handle == 0 || handle > m_meshes.size() || !m_meshes[handle - 1].live) return;
    GpuMesh& gpu = m_meshes[handle - 1];
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ebo);
    gpu = GpuMesh{};
    m_freeMeshes.push_back(handle);
}

uint32_t GlBackend::CreateTexture(int width, int height, const uint8_t* rgba) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_boundTexture = -1;
    for (size_t i = 0; i < m_textures.size(); ++i) {
        if (m_textures[i] == 0) {
            m_textures[i] = id;
            return static_cast<uint32_t>(i + 1);
        }
    }
    m_textures.push_back(id);
    return static_cast<uint32_t>(m_textures.size());
}

void GlBackend::DestroyTexture(uint32_t handle) {
    if (handle == 0 || handle > m_textures.size() || m_textures[handle - 1] == 0) return;
    glDeleteTextures(1, &m_textures[handle - 1]);
    m_textures[handle - 1] = 0;
    m_boundTexture = -1;
}

// Windows draw into the framebuffer too and copy it out when shown, so the last frame can always
// be read back (a swapped back buffer holds nothing defined).
void GlBackend::EnsureTarget(int width, int height) {
    if (m_fbo && width == m_targetWidth && height == m_targetHeight) return;
    if (!m_fbo) {
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(1, &m_colorBuffer);
        glGenRenderbuffers(1, &m_depthBuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    m_targetWidth = width;
    m_targetHeight = height;
}

void GlBackend::BeginFrame(int width, int height) {
    m_context->MakeCurrent();
    EnsureTarget(width, height);
    m_targetWidth = width;
    m_targetHeight = height;
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glUseProgram(m_program);
    glActiveTexture(GL_TEXTURE0);
    m_drawCalls = 0;
    m_boundTexture = -1;
    m_lit = -1;
    m_blend = -1;
    m_colorSet = Color{-1, -1, -1, -1};
}

void GlBackend::BeginView(const PixelRect& viewport, bool clearColor, const Color& clear, bool clearDepth,
                          const Lighting& lighting) {
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    GLbitfield mask = 0;
    if (clearColor) {
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask) glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glUniform3f(m_uLightDir, lighting.directionToLight.x, lighting.directionToLight.y,
                lighting.directionToLight.z);
    glUniform3f(m_uLightColor, lighting.lightColor.r, lighting.lightColor.g, lighting.lightColor.b);
    glUniform3f(m_uAmbient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
}

void GlBackend::Draw(const DrawItem& item) {
    if (item.mesh == 0 || item.mesh > m_meshes.size() || !m_meshes[item.mesh - 1].live) return;
    const GpuMesh& gpu = m_meshes[item.mesh - 1];
    const int blend = item.transparent ? 1 : 0;
    if (blend != m_blend) {
        if (blend) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        m_blend = blend;
    }
    unsigned texture = m_whiteTexture;
    if (item.texture != 0 && item.texture <= m_textures.size() && m_textures[item.texture - 1])
        texture = m_textures[item.texture - 1];
    if (static_cast<int>(texture) != m_boundTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        m_boundTexture = static_cast<int>(texture);
    }
    const int lit = item.lit ? 1 : 0;
    if (lit != m_lit) {
        glUniform1i(m_uLit, lit);
        m_lit = lit;
    }
    if (std::memcmp(&item.color, &m_colorSet, sizeof(Color)) != 0) {
        glUniform4f(m_uColor, item.color.r, item.color.g, item.color.b, item.color.a);
        m_colorSet = item.color;
    }
    glUniformMatrix4fv(m_uViewProj, 1, GL_FALSE, item.viewProjection.data());
    glUniformMatrix4fv(m_uModel, 1, GL_FALSE, item.model.data());
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++m_drawCalls;
}

void GlBackend::DrawOverlay(const std::vector<OverlayVertex>& vertices, const std::vector<uint16_t>& indices,
                            const std::vector<OverlayCommand>& commands) {
    if (commands.empty() || m_overlayFailed) return;
    if (!m_overlay) {
        std::string error;
        m_overlay = GlOverlayPass::Create(m_context->IsGles(), error);
        if (!m_overlay) {
            m_overlayFailed = true;
            Debug::LogError(fmt::format("The overlay is not drawn: {}", error));
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_overlay->Draw(m_targetWidth, m_targetHeight, vertices, indices, commands, m_textures, m_whiteTexture);
    // Back to the scene's state, so draws after the overlay set what they need.
    glUseProgram(m_program);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    m_boundTexture = -1;
    m_blend = 0;
}

void GlBackend::DrawLines(const LineVertex* vertices, size_t count, const Mat4& viewProjection,
                          bool depthTest) {
    if (!vertices || count < 2 || !m_lineProgram) return;
    count -= count % 2;
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(LineVertex));
    glUseProgram(m_lineProgram);
    glBindVertexArray(m_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_lineVbo);
    // The buffer only grows, so a steady stream of lines makes no new storage.
    if (bytes > m_lineCapacity) {
        glBufferData(GL_ARRAY_BUFFER, bytes, vertices, GL_STREAM_DRAW);
        m_lineCapacity = bytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    }
    glUniformMatrix4fv(m_uLineViewProj, 1, GL_FALSE, viewProjection.data());
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
    // Back to the mesh program; its blend state is set again by the next draw.
    glEnable(GL_DEPTH_TEST);
    m_blend = -1;
    glUseProgram(m_program);
}

void GlBackend::EndFrame() {
    glBindVertexArray(0);
    m_lastDrawCalls = m_drawCalls;
    if (!m_context->IsOffscreen()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m_targetWidth, m_targetHeight, 0, 0, m_targetWidth, m_targetHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    }
    m_context->Present();
}

bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (m_targetWidth <= 0 || m_targetHeight <= 0) return false;
    m_context->MakeCurrent();
    width = m_targetWidth;
    height = m_targetHeight;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    while (glGetError() != GL_NO_ERROR) {
        // An error of an earlier call is not this read's.
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
