/*
 * Tallies each frame's draws in working counters that BeginFrame resets and EndFrame publishes, so
 * the last-frame figures hold still while the next frame is recorded. Lighting and shadow
 * resolution bypass this and change as soon as they are passed in. Live counts and uploads run on
 * across frames.
 */
#include "engine/render/NullBackend.h"

namespace engine {

uint32_t NullBackend::CreateMesh(const Mesh&) {
    ++m_liveMeshes;
    ++m_uploads;
    // Meshes and textures share this counter, so a mesh and a texture created in turn get 1 and 2.
    return m_next++;
}
void NullBackend::UpdateMesh(uint32_t, const Mesh&) {
    ++m_uploads;
}
void NullBackend::DestroyMesh(uint32_t) {
    --m_liveMeshes;
}
uint32_t NullBackend::CreateTexture(int, int, const uint8_t*) {
    ++m_liveTextures;
    return m_next++;
}
void NullBackend::DestroyTexture(uint32_t) {
    --m_liveTextures;
}
void NullBackend::BeginFrame(int, int) {
    m_drawCalls = 0;
    m_overlayCommands = 0;
    m_shadowDrawCalls = 0;
    m_draws.clear();
    m_casters.clear();
    m_lineVertices = 0;
}
void NullBackend::BeginView(const PixelRect&, bool, const Color&, bool, const Lighting& lighting) {
    m_lighting = lighting;
}
void NullBackend::Draw(const DrawItem& item) {
    ++m_drawCalls;
    m_draws.push_back(item.mesh);
}
void NullBackend::DrawOverlay(const std::vector<OverlayVertex>&, const std::vector<uint16_t>&,
                              const std::vector<OverlayCommand>& commands) {
    m_overlayCommands += static_cast<int>(commands.size());
}
void NullBackend::DrawLines(const LineVertex*, size_t count, const Mat4&, bool) {
    m_lineVertices += count;
}
void NullBackend::BeginShadowPass(const Mat4&, int resolution) {
    m_shadowResolution = resolution;
}
void NullBackend::DrawShadowCasters(uint32_t mesh, const Mat4*, size_t count) {
    ++m_shadowDrawCalls;
    // One entry per instance: a call with count 3 adds one draw call but three handles.
    m_casters.insert(m_casters.end(), count, mesh);
}
void NullBackend::EndShadowPass() {}
void NullBackend::EndFrame() {
    m_lastDrawCalls = m_drawCalls;
    m_lastShadowDrawCalls = m_shadowDrawCalls;
    // Swapping keeps both buffers' capacity; the older list left in m_casters stays until
    // BeginFrame clears it.
    m_lastCasters.swap(m_casters);
    m_lastOverlayCommands = m_overlayCommands;
    m_lastLineVertices = m_lineVertices;
    m_lastDraws.swap(m_draws);
}
bool NullBackend::ReadPixels(std::vector<uint8_t>&, int&, int&) {
    return false;
}

}  // namespace engine
