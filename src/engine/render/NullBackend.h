#pragma once
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Rendering without GL: handles are handed out and draws counted, so everything above runs the
// same in tests that need no pixels.
class NullBackend final : public RenderBackend {
public:
    bool HasPixels() const override { return false; }
    uint32_t CreateMesh(const Mesh& mesh) override;
    void UpdateMesh(uint32_t handle, const Mesh& mesh) override;
    void DestroyMesh(uint32_t handle) override;
    uint32_t CreateTexture(int width, int height, const uint8_t* rgba) override;
    void DestroyTexture(uint32_t handle) override;
    void BeginFrame(int width, int height) override;
    void BeginView(const PixelRect& viewport, bool clearColor, const Color& clear, bool clearDepth,
                   const Lighting& lighting) override;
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

    int liveMeshes() const { return m_liveMeshes; }
    int liveTextures() const { return m_liveTextures; }
    int meshUploads() const { return m_uploads; }
    // Mesh handles of the last frame's draws, in order.
    const std::vector<uint32_t>& lastDraws() const { return m_lastDraws; }
    // Mesh handles of the last frame's shadow casters, and the lighting of its last view.
    const std::vector<uint32_t>& lastShadowCasters() const { return m_lastCasters; }
    const Lighting& lastLighting() const { return m_lighting; }
    int lastShadowResolution() const { return m_shadowResolution; }
    // Overlay commands of the last frame (they draw nothing here).
    int overlayCommandsLastFrame() const { return m_lastOverlayCommands; }
    // Debug line vertices handed over in the last frame.
    size_t lineVerticesLastFrame() const { return m_lastLineVertices; }

private:
    uint32_t m_next = 1;
    int m_liveMeshes = 0;
    int m_liveTextures = 0;
    int m_uploads = 0;
    std::vector<uint32_t> m_draws;
    std::vector<uint32_t> m_lastDraws;
    std::vector<uint32_t> m_casters;
    std::vector<uint32_t> m_lastCasters;
    Lighting m_lighting;
    int m_shadowResolution = 0;
    int m_overlayCommands = 0;
    int m_lastOverlayCommands = 0;
    size_t m_lineVertices = 0;
    size_t m_lastLineVertices = 0;
};

}  // namespace engine
