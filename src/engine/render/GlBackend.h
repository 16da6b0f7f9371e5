#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlContext.h"
#include "engine/render/GlOverlayPass.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// Draws with OpenGL 3.3 core or GLES 3.0 (the same shaders, their version line chosen for the
// context). Mesh programs are variants of one source by what a draw uses (lit, textured, shadows,
// fog), made on first use; state changes only where the sorted draw list changes material state.
// Frames are drawn into a framebuffer of the target's size (a window gets it copied when shown).
class GlBackend final : public RenderBackend {
public:
    // Null with the reason when the context cannot run our shaders.
    static std::unique_ptr<GlBackend> Create(std::unique_ptr<GlContext> context, std::string& error);
    ~GlBackend() override;

    bool HasPixels() const override { return true; }
    uint32_t CreateMesh(const Mesh& mesh) override;
    void UpdateMesh(uint32_t handle, const Mesh& mesh) override;
    void DestroyMesh(uint32_t handle) override;
    uint32_t CreateTexture(int width, int height, const uint8_t* rgba) override;
    void DestroyTexture(uint32_t handle) override;
    void SetAntiAliasing(int samples) override { m_samplesWanted = samples; }
    int antiAliasingSamples() const override { return m_targetSamples; }
    void BeginFrame(int width, int height) override;
    void BeginView(const PixelRect& viewport, bool clearColor, const Color& clear, bool clearDepth,
                   const Lighting& lighting) override;
    void DrawBackgroundGradient(const Color& top, const Color& middle, const Color& bottom,
                                const ViewRays& rays) override;
    void Draw(const DrawItem& item) override;
    void DrawOverlay(const std::vector<OverlayVertex>& vertices, const std::vector<uint16_t>& indices,
                     const std::vector<OverlayCommand>& commands) override;
    void DrawLines(const LineVertex* vertices, size_t count, const Mat4& viewProjection,
                   bool depthTest) override;
    void BeginShadowPass(const Mat4& lightViewProjection, int resolution) override;
    void DrawShadowCasters(uint32_t mesh, const Mat4* models, size_t count) override;
    void EndShadowPass() override;
    void EndFrame() override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    GlContext& context() { return *m_context; }
    // "OpenGL 4.5 (Core Profile) Mesa 22.3.6, llvmpipe" and the like.
    const std::string& description() const { return m_description; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        unsigned indexType = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
        size_t vertexCount = 0;
        bool live = false;
    };
    GlBackend() = default;
    bool Init(std::string& error);
    bool InitLines(const std::string& header, std::string& error);
    bool InitShadows(const std::string& header, std::string& error);
    bool InitGradient(const std::string& header, std::string& error);
    // Counts triangles sent; on a software rasteriser, flushes every so many so its threads start.
    void Submitted(int triangles);
    void EnsureShadowMap(int resolution);
    void SetShadowFilter(ShadowFilter filter);
    void Upload(GpuMesh& gpu, const Mesh& mesh);
    void EnsureTarget(int width, int height);
    // With multisampling: resolves the frame into the single-sample buffer; answers the buffer to read.
    unsigned ResolvedFramebuffer();

    std::unique_ptr<GlContext> m_context;
    std::string m_description;
    // The mesh programs, one per variant, made on first use.
    struct MeshVariant {
        bool lit = false, textured = false, fog = false;
        int shadows = 0;  // 0 none, 1 hard, 2 soft (lit only)
    };
    struct MeshProgram {
        unsigned id = 0;
        bool failed = false;
        int uModel = -1, uViewProj = -1, uNormalMatrix = -1, uColor = -1, uLightDir = -1, uLightColor = -1,
            uAmbient = -1, uShadowMatrix = -1, uShadowStrength = -1, uShadowTexel = -1,
            uShadowNormalOffset = -1, uFogMode = -1, uFogColor = -1, uFog = -1, uEye = -1;
        // What was last set on it, so repeated draws of the same material set nothing.
        unsigned viewStamp = 0;
        bool colorSet = false, viewProjectionSet = false;
        Color color;
        Mat4 viewProjection{};
        void ForgetDrawState() {
            viewStamp = 0;
            colorSet = viewProjectionSet = false;
        }
    };
    MeshProgram* MeshProgramFor(const MeshVariant& variant, std::string* error);
    void SetViewUniforms(MeshProgram& program);
    static int FogModeOf(const Lighting& lighting);
    std::string m_header;
    std::array<MeshProgram, 24> m_meshPrograms;
    unsigned m_currentProgram = 0;
    // The current view's lighting, handed to each program as it first draws in the view.
    Lighting m_view;
    unsigned m_viewStamp = 1;
    int m_viewFogMode = 0;
    float m_viewShadowTexel = 0, m_viewShadowNormalOffset = 0;
    unsigned m_gradientProgram = 0, m_gradientVao = 0;
    int m_uGradientTop = -1, m_uGradientMiddle = -1, m_uGradientBottom = -1;
    int m_uRayCentre = -1, m_uRayRight = -1, m_uRayUp = -1;
    unsigned m_whiteTexture = 0;
    unsigned m_lineProgram = 0, m_lineVao = 0, m_lineVbo = 0;
    int m_uLineViewProj = -1;
    std::ptrdiff_t m_lineCapacity = 0;  // bytes of the line buffer
    unsigned m_fbo = 0, m_colorBuffer = 0, m_depthBuffer = 0;
    int m_targetWidth = 0, m_targetHeight = 0;
    // Multisampling: the frame is drawn into m_fbo with m_targetSamples samples and resolved into
    // m_resolveFbo for showing and reading.
    int m_samplesWanted = 0, m_targetSamples = 0, m_targetSamplesAsked = 0;
    int m_maxSamples = 0;
    std::string m_noSamplesReason;  // why m_maxSamples is 0, said once when samples are asked for
    bool m_noSamplesSaid = false;
    unsigned m_resolveFbo = 0, m_resolveColor = 0;
    bool m_resolved = false;
    // Shadows: a depth texture the casters are drawn into, sampled with comparison by lit draws.
    unsigned m_shadowProgram = 0, m_shadowFbo = 0, m_shadowMap = 0;
    int m_uShadowPassModels = -1, m_uShadowPassViewProj = -1;
    int m_shadowResolution = 0;
    int m_maxTextureSize = 1;                             // the context's, read once
    ShadowFilter m_shadowMapFilter = ShadowFilter::None;  // the map's sampling, set with its filter
    ShadowFilter m_viewShadows = ShadowFilter::None;      // the current view's
    std::vector<GpuMesh> m_meshes;                        // by handle - 1
    std::vector<unsigned> m_textures;                     // by handle - 1; 0 for a free slot
    std::vector<uint32_t> m_freeMeshes;
    std::vector<float> m_scratch;          // interleaved vertices of the upload under way
    std::vector<uint8_t> m_mipScratch[2];  // the mip level being made and the one it is made from

    std::vector<uint16_t> m_shortScratch;  // its indices, when 16 bits hold them
    // State last set, so repeated draws of the same material set nothing.
    int m_boundTexture = -1;
    int m_blend = -1;
    int m_mirrored = 0;  // 1 while front faces are taken counter-clockwise, for a mirroring placement
    bool m_softwareRasteriser = false;  // Mesa's llvmpipe or softpipe
    int m_trianglesUnflushed = 0;
    // The immediate-mode overlay's program and buffers, made on first use; a failure is said once.
    std::unique_ptr<GlOverlayPass> m_overlay;
    bool m_overlayFailed = false;
};

}  // namespace engine
