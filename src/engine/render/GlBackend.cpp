#include "engine/render/GlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <epoxy/gl.h>
#include <fmt/format.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Debug.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Written once for both APIs; the version line comes first at run time, then the variant's
// defines: LIT, TEXTURED, SHADOWS (0 none, 1 one comparison, 2 four filtered ones for soft edges)
// and FOG. Each variant interpolates and computes only what it uses (on the software rasteriser
// every varying costs per triangle and per pixel).
constexpr const char* VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
#if LIT
uniform mat3 uNormalMatrix;
out vec3 vNormal;
#endif
#if TEXTURED
out vec2 vUV;
#endif
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vShadowPos;
#endif
#if FOG
out vec3 vWorld;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
#if LIT
    vNormal = uNormalMatrix * aNormal;
#endif
#if TEXTURED
    vUV = aUV;
#endif
#if SHADOWS
    // Looked up a little off the surface, so it does not shadow itself between map texels. The
    // light's projection is orthographic (w stays 1): its map coordinates interpolate as they are.
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
    vShadowPos = (uShadowMatrix * (world + vec4(n * uShadowNormalOffset, 0.0))).xyz * 0.5 + 0.5;
#endif
#if FOG
    vWorld = world.xyz;
#endif
    gl_Position = uViewProj * world;
}
)";

// uFogMode: 1 linear, 2 exponential, 3 exponential squared; uFog is start, end, density.
constexpr const char* FRAGMENT_SHADER = R"(
uniform vec4 uColor;
out vec4 fragColor;
#if LIT
in vec3 vNormal;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
#if TEXTURED
in vec2 vUV;
uniform sampler2D uTex;
#endif
#if SHADOWS
in vec3 vShadowPos;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform highp sampler2DShadow uShadowMap;
float LightReaching() {
    vec3 p = vShadowPos;
    // Outside the light's box nothing was drawn: lit.
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
#if SHADOWS == 1
    float lit = texture(uShadowMap, p);
#else
    vec2 d = 0.5 * uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, p + vec3(-d.x, -d.y, 0.0)) + texture(uShadowMap, p + vec3(d.x, -d.y, 0.0)) +
                        texture(uShadowMap, p + vec3(-d.x, d.y, 0.0)) + texture(uShadowMap, p + vec3(d.x, d.y, 0.0)));
#endif
    return mix(1.0, lit, uShadowStrength);
}
#endif
#if FOG
in vec3 vWorld;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uEye;
// The share of the surface's own colour left at its distance from the eye.
float FogVisibility() {
    float d = distance(vWorld, uEye);
    if (uFogMode == 1) return clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);
    float k = uFog.z * d;
    return uFogMode == 2 ? exp(-k) : exp(-k * k);
}
#endif
void main() {
    vec4 base = uColor;
#if TEXTURED
    base *= texture(uTex, vUV);
#endif
#if LIT
    float diffuse = max(dot(normalize(vNormal), uLightDir), 0.0);
#if SHADOWS
    if (diffuse > 0.0) diffuse *= LightReaching();
#endif
    base.rgb *= uAmbient + uLightColor * diffuse;
#endif
#if FOG
    base.rgb = mix(uFogColor, base.rgb, FogVisibility());
#endif
    fragColor = base;
}
)";

// Mesa's software rasteriser bins a frame's triangles on the calling thread and rasterises them on
// its own threads only once the commands are flushed. Flushing every so many triangles lets them
// raster the first part while the rest is binned (the 300-mesh frame, 120k triangles, went from 89
// to 110 frames a second). Only there: a tiling GPU would store its tiles and load them again at
// each flush.
constexpr int SOFTWARE_FLUSH_TRIANGLES = 15000;

// Shadow casters: depth only, up to SHADOW_BATCH instances of one mesh a draw (the software
// rasteriser's cost is per draw far more than per vertex).
constexpr int SHADOW_BATCH = 32;
constexpr const char* SHADOW_VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModels[32];
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uModels[gl_InstanceID] * vec4(aPosition, 1.0));
}
)";

// Depth is written without any help from the fragment shader, so there is nothing to compute.
constexpr const char* SHADOW_FRAGMENT_SHADER = R"(
void main() {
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

// The vertex alpha passes through unchanged and takes effect through the blending DrawLines
// switches on.
constexpr const char* LINE_FRAGMENT_SHADER = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The camera's sky: one triangle over the whole view, coloured by the elevation of each pixel's
// ray. The ray is affine in the view's coordinates, so the interpolated one is the pixel's own.
constexpr const char* GRADIENT_VERTEX_SHADER = R"(
uniform vec3 uRayCentre;
uniform vec3 uRayRight;
uniform vec3 uRayUp;
out vec3 vRay;
void main() {
    // Clockwise, as front faces wind.
    vec2 corner = vec2(float((gl_VertexID & 2) * 2 - 1), float((gl_VertexID & 1) * 4 - 1));
    vRay = uRayCentre + corner.x * uRayRight + corner.y * uRayUp;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

constexpr const char* GRADIENT_FRAGMENT_SHADER = R"(
in vec3 vRay;
uniform vec4 uTop;
uniform vec4 uMiddle;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    // The sine of the ray's elevation: 0 on the horizon, exactly the middle colour there.
    float s = clamp(normalize(vRay).y, -1.0, 1.0);
    fragColor = s >= 0.0 ? mix(uMiddle, uTop, s) : mix(uMiddle, uBottom, -s);
}
)";

// The next mip level of an RGBA image: each texel the rounded mean of the 2 x 2 below it (an odd
// last row or column is read twice, and a side of 1 stays 1).
void HalveRgba(const uint8_t* src, int width, int height, std::vector<uint8_t>& dst, int& outWidth,
               int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    dst.resize(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight) * 4);
    const auto at = [&](int x, int y) {
        return src + (static_cast<size_t>(std::min(y, height - 1)) * static_cast<size_t>(width) +
                      static_cast<size_t>(std::min(x, width - 1))) *
                         4;
    };
    uint8_t* out = dst.data();
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            const uint8_t* a = at(2 * x, 2 * y);
            const uint8_t* b = at(2 * x + 1, 2 * y);
            const uint8_t* c = at(2 * x, 2 * y + 1);
            const uint8_t* d = at(2 * x + 1, 2 * y + 1);
            for (int k = 0; k < 4; ++k) *out++ = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
}

// Mesa's software rasterisers take and free tens of megabytes of bins and vertex buffers every
// frame. glibc hands a freed heap top of more than 128 KB back to the system, so every frame
// faulted it in again, page by page (15 % of the submitting thread, and far more on a machine
// short of free pages). Kept, up to 128 MB: the peak resident size of the 300-mesh benchmark did
// not change.
void KeepFreedHeapForSoftwareRasteriser() {
#if defined(__GLIBC__)
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

}  // namespace

// The context is made current before Init, whose first GL query already needs it. When Init fails,
// the destructor frees whatever had been made up to that point.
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
    m_header = header;
    // The plainest variant now, so a context that cannot run the mesh shaders is refused at once.
    if (!MeshProgramFor(MeshVariant{}, &error)) return false;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    m_maxSamples = static_cast<int>(most);
#if defined(__aarch64__)
    // Mesa's software rasteriser crashes drawing into multisampled buffers on arm64 (seen under
    // the emulator); its frames stay single-sampled.
    if (std::strstr(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "llvmpipe")) {
        m_maxSamples = 0;
        m_noSamplesReason = "the software rasteriser on this processor cannot draw multisampled";
    }
#endif
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_softwareRasteriser =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    if (m_softwareRasteriser) KeepFreedHeapForSoftwareRasteriser();
    if (m_maxSamples <= 1 && m_noSamplesReason.empty())
        m_noSamplesReason = "the GL context offers no multisampled buffers";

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
    return InitLines(header, error) && InitShadows(header, error) && InitGradient(header, error);
}

bool GlBackend::InitGradient(const std::string& header, std::string& error) {
    m_gradientProgram = GlProgram::Build(header, GRADIENT_VERTEX_SHADER, GRADIENT_FRAGMENT_SHADER,
                                         "background gradient", error);
    if (!m_gradientProgram) return false;
    m_uGradientTop = glGetUniformLocation(m_gradientProgram, "uTop");
    m_uGradientMiddle = glGetUniformLocation(m_gradientProgram, "uMiddle");
    m_uGradientBottom = glGetUniformLocation(m_gradientProgram, "uBottom");
    m_uRayCentre = glGetUniformLocation(m_gradientProgram, "uRayCentre");
    m_uRayRight = glGetUniformLocation(m_gradientProgram, "uRayRight");
    m_uRayUp = glGetUniformLocation(m_gradientProgram, "uRayUp");
    // A core context draws nothing without a vertex array, even one with no buffers.
    glGenVertexArrays(1, &m_gradientVao);
    m_currentProgram = 0;
    return true;
}

bool GlBackend::InitShadows(const std::string& header, std::string& error) {
    m_shadowProgram = GlProgram::Build(header, SHADOW_VERTEX_SHADER, SHADOW_FRAGMENT_SHADER, "shadow", error);
    if (!m_shadowProgram) return false;
    m_uShadowPassModels = glGetUniformLocation(m_shadowProgram, "uModels");
    m_uShadowPassViewProj = glGetUniformLocation(m_shadowProgram, "uViewProj");
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    m_maxTextureSize = std::max(static_cast<int>(most), 1);
    m_currentProgram = 0;
    return true;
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
    m_currentProgram = 0;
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
    if (m_gradientVao) glDeleteVertexArrays(1, &m_gradientVao);
    if (m_gradientProgram) glDeleteProgram(m_gradientProgram);
    if (m_shadowProgram) glDeleteProgram(m_shadowProgram);
    if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
    if (m_shadowMap) glDeleteTextures(1, &m_shadowMap);
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_colorBuffer) glDeleteRenderbuffers(1, &m_colorBuffer);
    if (m_depthBuffer) glDeleteRenderbuffers(1, &m_depthBuffer);
    if (m_resolveFbo) glDeleteFramebuffers(1, &m_resolveFbo);
    if (m_resolveColor) glDeleteRenderbuffers(1, &m_resolveColor);
    for (const MeshProgram& p : m_meshPrograms)
        if (p.id) glDeleteProgram(p.id);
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
    // 16-bit indices where the vertices allow: half the index data for the driver to fetch.
    const bool shortIndices = n <= 65536;
    const void* indices = mesh.triangles.data();
    GLsizeiptr indexBytes = static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t));
    if (shortIndices) {
        m_shortScratch.resize(mesh.triangles.size());
        for (size_t i = 0; i < mesh.triangles.size(); ++i)
            m_shortScratch[i] = static_cast<uint16_t>(mesh.triangles[i]);
        indices = m_shortScratch.data();
        indexBytes = static_cast<GLsizeiptr>(m_shortScratch.size() * sizeof(uint16_t));
    }
    if (gpu.vertexCount == n && gpu.indexCount == static_cast<int>(mesh.triangles.size())) {
        // Same sizes: the buffers are refilled in place (indices too, they may have changed).
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_scratch.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, indices);
    } else {
        glBufferData(GL_ARRAY_BUFFER, bytes, m_scratch.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_STATIC_DRAW);
        gpu.vertexCount = n;
        gpu.indexType = shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        gpu.indexCount = static_cast<int>(mesh.triangles.size());
    }
    glBindVertexArray(0);
}

// A handle is the slot's position plus one, which leaves 0 free to mean no mesh. Freed handles are
// reused, the latest first: with three slots taken the next handle is 4, but after DestroyMesh(2)
// it is 2.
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
    // A reused slot starts from default values, so nothing of the destroyed mesh carries over.
    gpu = GpuMesh{};
    gpu.live = true;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    // Eight floats make 32 bytes per vertex: the position starts at byte 0, the normal at 12 and
    // the uv at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    // No mesh has -1 indices, so the first Upload cannot take the refill branch and always
    // allocates storage, even for an empty mesh.
    gpu.indexCount = -1;
    Upload(gpu, mesh);
    return handle;
}

// Unknown and destroyed handles are ignored. A destroyed handle becomes valid again once
// CreateMesh hands its number out for another mesh, so callers must drop it when they destroy the
// mesh.
void GlBackend::UpdateMesh(uint32_t handle, const Mesh& mesh) {
    if (handle == 0 || handle > m_meshes.size() || !m_meshes[handle - 1].live) return;
    Upload(m_meshes[handle - 1], mesh);
}

// The slot stays in the vector, because removing it would shift the positions that other handles
// stand for. Only the number goes back to the free list.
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
    // The mip levels are made here, not by glGenerateMipmap: the software rasteriser draws each
    // level through its pipeline, 65 ms for the 1024-texel glyph atlas at start-up and again at
    // every atlas change, where this takes a few; and every driver samples the same texels.
    const uint8_t* level = rgba;
    int w = width, h = height;
    for (int i = 1; rgba && (w > 1 || h > 1); ++i) {
        std::vector<uint8_t>& next = m_mipScratch[i % 2];
        HalveRgba(level, w, h, next, w, h);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
        level = next.data();
    }
    if (!rgba) glGenerateMipmap(GL_TEXTURE_2D);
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
    // 0 marks the slot as free for CreateTexture, and makes Draw fall back to the white texture
    // for items that still carry this handle.
    m_textures[handle - 1] = 0;
    // GL may give the deleted name to the next texture. With the old number still cached, Draw
    // would take that new texture for the one already bound and skip the bind.
    m_boundTexture = -1;
}

// Windows draw into the framebuffer too and copy it out when shown, so the last frame can always
// be read back (a swapped back buffer holds nothing defined).
void GlBackend::EnsureTarget(int width, int height) {
    // 0 stands for single-sampled. Asking for 8 where the limit is 4 gives 4; asking for 4 where
    // the limit is 1 gives 1, which the next line turns into 0.
    int samples = m_samplesWanted > 1 ? std::min(m_samplesWanted, m_maxSamples) : 0;
    if (samples <= 1) samples = 0;
    // One warning per reason: the flag stops repeats in later frames, and is cleared below when a
    // new reason turns up.
    if (m_samplesWanted > 1 && samples == 0 && !m_noSamplesSaid) {
        m_noSamplesSaid = true;
        Debug::LogWarning(fmt::format("Anti-aliasing is off: {}.", m_noSamplesReason));
    }
    // Compares the count asked for and not the one the driver gave. If 3 were asked and 4 given, a
    // comparison with the given count would rebuild the buffers on each call.
    if (m_fbo && width == m_targetWidth && height == m_targetHeight && samples == m_targetSamplesAsked)
        return;
    if (!m_fbo) {
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(1, &m_colorBuffer);
        glGenRenderbuffers(1, &m_depthBuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    // A sample count of 0 gives ordinary single-sampled storage, so one call serves both cases.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    // The driver may round the count up.
    GLint given = 0;
    // The query reads the renderbuffer bound now, so it has to come before the depth buffer is
    // bound.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    if (samples > 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Never again this run: single-sampled frames always work.
        m_maxSamples = 0;
        m_noSamplesReason = fmt::format("the GL context cannot make a frame buffer of {} samples", samples);
        // Lets the warning appear again with the reason just found.
        m_noSamplesSaid = false;
        // No computed count equals -1, so the repeated call cannot return early on the strength of
        // an older target.
        m_targetSamplesAsked = -1;
        // Recurses once at most: the limit is now 0, so the second run computes 0 samples and
        // cannot enter this branch.
        EnsureTarget(width, height);
        return;
    }
    if (samples > 0) {
        // glReadPixels cannot read a multisampled framebuffer, so a single-sampled colour copy of
        // the same size stands beside it. It needs no depth, as only colour is copied.
        if (!m_resolveFbo) {
            glGenFramebuffers(1, &m_resolveFbo);
            glGenRenderbuffers(1, &m_resolveColor);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
        glBindRenderbuffer(GL_RENDERBUFFER, m_resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveColor);
        // Both paths through this method must end with the drawing framebuffer bound.
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    }
    m_targetSamplesAsked = samples;
    // Any value above 0 tells ResolvedFramebuffer that a copy is needed. Taking the larger number
    // keeps it above 0 even if the driver reports none.
    m_targetSamples = samples > 0 ? std::max(samples, static_cast<int>(given)) : 0;
    m_targetWidth = width;
    m_targetHeight = height;
}

// Returns a framebuffer that can be read as plain pixels. With multisampling the copy is made on
// demand and reused until a clear or draw resets m_resolved, so showing a frame and then reading
// it costs one copy. Making the copy leaves m_fbo bound for both reading and drawing.
unsigned GlBackend::ResolvedFramebuffer() {
    if (m_targetSamples == 0) return m_fbo;
    if (!m_resolved) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        // Resolving samples requires source and destination rectangles of equal size.
        glBlitFramebuffer(0, 0, m_targetWidth, m_targetHeight, 0, 0, m_targetWidth, m_targetHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        m_resolved = true;
    }
    return m_resolveFbo;
}

void GlBackend::BeginFrame(int width, int height) {
    m_context->MakeCurrent();
    EnsureTarget(width, height);
    m_targetWidth = width;
    m_targetHeight = height;
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_resolved = false;
    m_currentProgram = 0;
    glActiveTexture(GL_TEXTURE0);
    m_drawCalls = 0;
    m_shadowDrawCalls = 0;
    m_viewShadows = ShadowFilter::None;
    m_boundTexture = -1;
    m_blend = -1;
    glFrontFace(GL_CW);
    m_mirrored = 0;
    for (MeshProgram& p : m_meshPrograms) p.ForgetDrawState();
}

void GlBackend::BeginView(const PixelRect& viewport, bool clearColor, const Color& clear, bool clearDepth,
                          const Lighting& lighting) {
    m_resolved = false;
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
    // Each program gets the view's lighting when it first draws in it.
    m_view = lighting;
    m_viewFogMode = FogModeOf(lighting);
    ++m_viewStamp;
    // Shadows only where this frame's caster pass made a map.
    m_viewShadows = m_shadowMap ? lighting.shadows : ShadowFilter::None;
    if (m_viewShadows != ShadowFilter::None) {
        SetShadowFilter(m_viewShadows);
        m_viewShadowTexel = 1.0f / static_cast<float>(m_shadowResolution);
        // The light's box is 2 / |first row| wide; the offset is a texel and a half of it.
        const Mat4& m = lighting.shadowViewProjection;
        const float row = std::sqrt(m[0] * m[0] + m[4] * m[4] + m[8] * m[8]);
        m_viewShadowNormalOffset = row > 0 ? 1.5f * 2.0f * m_viewShadowTexel / row : 0.0f;
    }
}

int GlBackend::FogModeOf(const Lighting& lighting) {
    if (!lighting.fog) return 0;
    switch (lighting.fogMode) {
        case FogMode::Linear:
            // Start and end apart, or the shader would divide by zero.
            return lighting.fogEnd > lighting.fogStart ? 1 : 0;
        case FogMode::Exponential:
            return 2;
        case FogMode::ExponentialSquared:
            return 3;
    }
    return 0;
}

GlBackend::MeshProgram* GlBackend::MeshProgramFor(const MeshVariant& v, std::string* error) {
    const size_t index = (v.lit ? 1u : 0u) | (v.textured ? 2u : 0u) | (v.fog ? 4u : 0u) |
                         (static_cast<size_t>(std::clamp(v.shadows, 0, 2)) << 3);
    MeshProgram& p = m_meshPrograms[index];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    const std::string header =
        m_header + fmt::format("#define LIT {}\n#define TEXTURED {}\n#define SHADOWS {}\n#define FOG {}\n",
                               v.lit ? 1 : 0, v.textured ? 1 : 0, v.lit ? v.shadows : 0, v.fog ? 1 : 0);
    std::string why;
    p.id = GlProgram::Build(header, VERTEX_SHADER, FRAGMENT_SHADER, "mesh", why);
    if (!p.id) {
        // Said once; its draws are left out.
        p.failed = true;
        if (error)
            *error = why;
        else
            Debug::LogError(fmt::format("Some meshes are not drawn: {}", why));
        return nullptr;
    }
    const unsigned id = p.id;
    p.uModel = glGetUniformLocation(id, "uModel");
    p.uViewProj = glGetUniformLocation(id, "uViewProj");
    p.uNormalMatrix = glGetUniformLocation(id, "uNormalMatrix");
    p.uColor = glGetUniformLocation(id, "uColor");
    p.uLightDir = glGetUniformLocation(id, "uLightDir");
    p.uLightColor = glGetUniformLocation(id, "uLightColor");
    p.uAmbient = glGetUniformLocation(id, "uAmbient");
    p.uShadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
    p.uShadowStrength = glGetUniformLocation(id, "uShadowStrength");
    p.uShadowTexel = glGetUniformLocation(id, "uShadowTexel");
    p.uShadowNormalOffset = glGetUniformLocation(id, "uShadowNormalOffset");
    p.uFogMode = glGetUniformLocation(id, "uFogMode");
    p.uFogColor = glGetUniformLocation(id, "uFogColor");
    p.uFog = glGetUniformLocation(id, "uFog");
    p.uEye = glGetUniformLocation(id, "uEye");
    glUseProgram(id);
    m_currentProgram = id;
    if (const int tex = glGetUniformLocation(id, "uTex"); tex >= 0) glUniform1i(tex, 0);
    if (const int map = glGetUniformLocation(id, "uShadowMap"); map >= 0) glUniform1i(map, 1);
    return &p;
}

// The view's lighting, fog and shadow look-up, on a program that has not drawn in this view yet.
void GlBackend::SetViewUniforms(MeshProgram& p) {
    p.viewStamp = m_viewStamp;
    const Lighting& l = m_view;
    if (p.uLightDir >= 0) {
        glUniform3f(p.uLightDir, l.directionToLight.x, l.directionToLight.y, l.directionToLight.z);
        glUniform3f(p.uLightColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
        glUniform3f(p.uAmbient, l.ambient.r, l.ambient.g, l.ambient.b);
    }
    if (p.uFogMode >= 0) {
        glUniform1i(p.uFogMode, m_viewFogMode);
        glUniform3f(p.uFogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
        glUniform3f(p.uFog, l.fogStart, l.fogEnd, l.fogDensity);
        glUniform3f(p.uEye, l.eye.x, l.eye.y, l.eye.z);
    }
    if (p.uShadowMatrix >= 0) {
        glUniformMatrix4fv(p.uShadowMatrix, 1, GL_FALSE, l.shadowViewProjection.data());
        glUniform1f(p.uShadowStrength, l.shadowStrength);
        glUniform2f(p.uShadowTexel, m_viewShadowTexel, m_viewShadowTexel);
        glUniform1f(p.uShadowNormalOffset, m_viewShadowNormalOffset);
    }
}

void GlBackend::DrawBackgroundGradient(const Color& top, const Color& middle, const Color& bottom,
                                       const ViewRays& rays) {
    if (!m_gradientProgram) return;
    m_resolved = false;
    glUseProgram(m_gradientProgram);
    glUniform4f(m_uGradientTop, top.r, top.g, top.b, top.a);
    glUniform4f(m_uGradientMiddle, middle.r, middle.g, middle.b, middle.a);
    glUniform4f(m_uGradientBottom, bottom.r, bottom.g, bottom.b, bottom.a);
    glUniform3f(m_uRayCentre, rays.centre.x, rays.centre.y, rays.centre.z);
    glUniform3f(m_uRayRight, rays.right.x, rays.right.y, rays.right.z);
    glUniform3f(m_uRayUp, rays.up.x, rays.up.y, rays.up.z);
    // Behind everything: no depth test or write, no blending (it is what there is behind).
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(m_gradientVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    m_blend = -1;
    m_currentProgram = 0;
}

// Makes the depth texture and its framebuffer on first use and gives the texture new storage when
// the resolution changes. The size is clamped first, so 0 becomes 1, and the clamped size is the
// one remembered and compared.
void GlBackend::EnsureShadowMap(int resolution) {
    resolution = std::clamp(resolution, 1, m_maxTextureSize);
    if (m_shadowMap && resolution == m_shadowResolution) return;
    if (!m_shadowMap) {
        glGenTextures(1, &m_shadowMap);
        glGenFramebuffers(1, &m_shadowFbo);
    }
    // Working on unit 1 leaves unit 0 alone, so the texture Draw has cached as bound there stays
    // bound.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Makes a lookup return the result of a comparison in place of the stored depth, as the
    // shader's sampler2DShadow requires. With LEQUAL a point is lit when it is no farther from the
    // light than the nearest caster.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Differs from the filter asked for next, so SetShadowFilter cannot return early and the new
    // texture gets its filters. The default minifying filter would need mipmaps this texture
    // lacks.
    m_shadowMapFilter = ShadowFilter::None;
    SetShadowFilter(ShadowFilter::Hard);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowMap, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has no colour attachment. On desktop GL it would count as incomplete if
    // colour drawing or reading were still directed at one. These settings belong to this
    // framebuffer alone.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    m_shadowResolution = resolution;
}

// Soft shadows filter each comparison over the neighbouring texels; hard ones take the nearest.
void GlBackend::SetShadowFilter(ShadowFilter filter) {
    // BeginView calls this for each view with shadows, so an unchanged filter must cost no GL
    // calls.
    if (filter == m_shadowMapFilter) return;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowMap);
    // On a comparing texture, linear filtering blends the results of neighbouring comparisons and
    // not the depths, which is what softens the edge.
    const GLint f = filter == ShadowFilter::Soft ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glActiveTexture(GL_TEXTURE0);
    m_shadowMapFilter = filter;
}

void GlBackend::BeginShadowPass(const Mat4& lightViewProjection, int resolution) {
    EnsureShadowMap(resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, resolution, resolution);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The faces the camera pass draws, so a surface casts as it shows (the track and planes from the
    // side facing the light) and half the triangles stay out of the map; the offset keeps a lit
    // surface from shadowing itself.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    m_mirrored = 0;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(m_shadowProgram);
    glUniformMatrix4fv(m_uShadowPassViewProj, 1, GL_FALSE, lightViewProjection.data());
}

void GlBackend::DrawShadowCasters(uint32_t mesh, const Mat4* models, size_t count) {
    if (mesh == 0 || mesh > m_meshes.size() || !m_meshes[mesh - 1].live || !models) return;
    const GpuMesh& gpu = m_meshes[mesh - 1];
    glBindVertexArray(gpu.vao);
    for (size_t first = 0; first < count; first += SHADOW_BATCH) {
        const auto n = static_cast<GLsizei>(std::min<size_t>(SHADOW_BATCH, count - first));
        glUniformMatrix4fv(m_uShadowPassModels, n, GL_FALSE, models[first].data());
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr, n);
        ++m_shadowDrawCalls;
        Submitted(gpu.indexCount / 3 * n);
    }
}

void GlBackend::EndShadowPass() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_currentProgram = 0;
    m_blend = -1;
}

namespace {
// The inverse transpose of the model's 3x3 part up to a positive factor (normals are normalised
// where they are used): its columns are the cross products of the model's, flipped by a mirror.
void NormalMatrix(const Mat4& m, float* out) {
    const Vector3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
    const Vector3 n0 = Vector3::Cross(c1, c2), n1 = Vector3::Cross(c2, c0), n2 = Vector3::Cross(c0, c1);
    const float sign = Vector3::Dot(c0, n0) < 0 ? -1.0f : 1.0f;
    const Vector3 columns[3] = {n0 * sign, n1 * sign, n2 * sign};
    for (int c = 0; c < 3; ++c) {
        out[c * 3 + 0] = columns[c].x;
        out[c * 3 + 1] = columns[c].y;
        out[c * 3 + 2] = columns[c].z;
    }
}
}  // namespace

void GlBackend::Draw(const DrawItem& item) {
    if (item.mesh == 0 || item.mesh > m_meshes.size() || !m_meshes[item.mesh - 1].live) return;
    const GpuMesh& gpu = m_meshes[item.mesh - 1];
    m_resolved = false;  // a read after this draw resolves again
    const bool textured =
        item.texture != 0 && item.texture <= m_textures.size() && m_textures[item.texture - 1] != 0;
    MeshVariant variant;
    variant.lit = item.lit;
    variant.textured = textured;
    variant.fog = m_viewFogMode != 0;
    variant.shadows =
        item.lit && item.receiveShadows && !item.transparent ? static_cast<int>(m_viewShadows) : 0;
    MeshProgram* program = MeshProgramFor(variant, nullptr);
    if (!program) return;
    MeshProgram& p = *program;
    if (p.id != m_currentProgram) {
        glUseProgram(p.id);
        m_currentProgram = p.id;
    }
    if (p.viewStamp != m_viewStamp) SetViewUniforms(p);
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
    if (textured) {
        const unsigned texture = m_textures[item.texture - 1];
        if (static_cast<int>(texture) != m_boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            m_boundTexture = static_cast<int>(texture);
        }
    }
    if (!p.colorSet || std::memcmp(&item.color, &p.color, sizeof(Color)) != 0) {
        glUniform4f(p.uColor, item.color.r, item.color.g, item.color.b, item.color.a);
        p.color = item.color;
        p.colorSet = true;
    }
    if (!p.viewProjectionSet || item.viewProjection != p.viewProjection) {
        glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, item.viewProjection.data());
        p.viewProjection = item.viewProjection;
        p.viewProjectionSet = true;
    }
    glUniformMatrix4fv(p.uModel, 1, GL_FALSE, item.model.data());
    if (p.uNormalMatrix >= 0) {
        float normalMatrix[9];
        NormalMatrix(item.model, normalMatrix);
        glUniformMatrix3fv(p.uNormalMatrix, 1, GL_FALSE, normalMatrix);
    }
    // A mirroring placement (negative determinant) turns the mesh's winding over on screen: its
    // front faces must be taken the other way round, or it is drawn inside out.
    const Vector3 c0(item.model[0], item.model[1], item.model[2]),
        c1(item.model[4], item.model[5], item.model[6]), c2(item.model[8], item.model[9], item.model[10]);
    const int mirrored = Vector3::Dot(c0, Vector3::Cross(c1, c2)) < 0 ? 1 : 0;
    if (mirrored != m_mirrored) {
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        m_mirrored = mirrored;
    }
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr);
    ++m_drawCalls;
    Submitted(gpu.indexCount / 3);
}

void GlBackend::Submitted(int triangles) {
    if (!m_softwareRasteriser) return;
    m_trianglesUnflushed += triangles;
    if (m_trianglesUnflushed < SOFTWARE_FLUSH_TRIANGLES) return;
    glFlush();
    m_trianglesUnflushed = 0;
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
    m_resolved = false;
    m_overlay->Draw(m_targetWidth, m_targetHeight, vertices, indices, commands, m_textures, m_whiteTexture);
    // Back to the scene's state, so draws after the overlay set what they need.
    m_currentProgram = 0;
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
    m_resolved = false;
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
    m_currentProgram = 0;
}

// Closes the frame and shows it. The counts are copied out so that the finished frame's numbers
// stay readable while the next frame counts from zero. An offscreen context skips the copy, and
// the picture stays in the framebuffer for ReadPixels.
void GlBackend::EndFrame() {
    glBindVertexArray(0);
    m_lastDrawCalls = m_drawCalls;
    m_lastShadowDrawCalls = m_shadowDrawCalls;
    if (!m_context->IsOffscreen()) {
        // ResolvedFramebuffer may change both bindings, so it has to run before the window is
        // bound as the drawing target.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m_targetWidth, m_targetHeight, 0, 0, m_targetWidth, m_targetHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    }
    m_context->Present();
}

// Reads the last frame as RGBA bytes, bottom row first as GL delivers it. Returns false before any
// target exists, leaving the arguments alone; when the read itself fails, the size and the buffer
// have already been changed.
bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (m_targetWidth <= 0 || m_targetHeight <= 0) return false;
    m_context->MakeCurrent();
    width = m_targetWidth;
    height = m_targetHeight;
    // Widened before multiplying, so large sizes do not overflow int. A 1920 by 1080 frame takes
    // 8,294,400 bytes.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    while (glGetError() != GL_NO_ERROR) {
        // An error of an earlier call is not this read's.
    }
    // With multisampling this may make the resolved copy first; if EndFrame already made it and
    // nothing was drawn since, that copy is read.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedFramebuffer());
    // Rows are written without padding, which matches the size computed above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
