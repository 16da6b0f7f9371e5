#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/render/LightingSettings.h"

namespace engine {

class Mesh;

// Column-major 4x4 matrix, as GL takes it.
using Mat4 = std::array<float, 16>;

// The world directions of a view's rays, not normalised: through the point (x, y) of the view in
// normalised device coordinates (-1..1) the ray runs along centre + x * right + y * up.
struct ViewRays {
    Vector3 centre{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom left
};

// One mesh drawn with one material's settings. Handles come from the same back end.
struct DrawItem {
    uint32_t mesh = 0;
    uint32_t texture = 0;  // 0: none (white)
    Mat4 model{};
    Mat4 viewProjection{};
    Color color = Color::white();
    bool lit = true;
    bool transparent = false;
    bool receiveShadows = false;  // lit opaque draws only
};

// Immediate-mode overlay geometry: 2-D triangles in target pixels from the top-left corner (y down),
// colour per vertex (RGBA8, red in the low byte), drawn over the frame with alpha blending and no
// depth test.
struct OverlayVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint32_t color = 0;
};

// A run of an overlay list's indices drawn with one texture and one clip rectangle.
struct OverlayCommand {
    uint32_t texture = 0;  // 0: none (white)
    PixelRect clip;        // origin bottom left, as viewports
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// One end of a debug line.
struct LineVertex {
    Vector3 position;
    Color color;
};

enum class ShadowFilter { None, Hard, Soft };

struct Lighting {
    Vector3 directionToLight = Vector3::up();  // world space, unit
    Color lightColor = Color::black();         // times intensity; black with no light
    Color ambient;
    // The view's shadows: the light's view-projection the caster pass used, and how much of the
    // light a fully shadowed pixel loses (0..1).
    ShadowFilter shadows = ShadowFilter::None;
    Mat4 shadowViewProjection{};
    float shadowStrength = 1.0f;
    // The view's fog (the active scene's), by distance from `eye`; off for the UI.
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor;
    float fogStart = 0, fogEnd = 1, fogDensity = 0;
    Vector3 eye;
};

// What the render world draws through: GL, or nothing at all. Every call comes from the main
// thread; a handle of 0 is never valid.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // No pixels: draws are counted, reading back fails.
    virtual bool HasPixels() const = 0;

    virtual uint32_t CreateMesh(const Mesh& mesh) = 0;
    // The vertex data changed (same vertex and index counts, or the buffers are made anew).
    virtual void UpdateMesh(uint32_t handle, const Mesh& mesh) = 0;
    virtual void DestroyMesh(uint32_t handle) = 0;
    virtual uint32_t CreateTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void DestroyTexture(uint32_t handle) = 0;

    // Multisample count for the frames that follow (0 off, else 2, 4 or 8); a back end may give fewer.
    virtual void SetAntiAliasing(int samples) { (void)samples; }
    // The samples per pixel the current target has (0: none).
    virtual int antiAliasingSamples() const { return 0; }

    // The size of the target (window drawable or offscreen buffer) for this frame.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void BeginView(const PixelRect& viewport, bool clearColor, const Color& clear, bool clearDepth,
                           const Lighting& lighting) = 0;
    // Fills the view set by BeginView with the sky, behind everything (depth untouched). Each
    // pixel's colour follows its ray's elevation above the horizon: `top` straight up, `middle`
    // level, `bottom` straight down, blended by the sine of the elevation. So the horizon colour
    // lies on the horizon at any pitch of the camera, where fog of that colour meets it with no
    // edge. A back end without it leaves the clear colour.
    virtual void DrawBackgroundGradient(const Color& top, const Color& middle, const Color& bottom,
                                        const ViewRays& rays) {
        (void)top;
        (void)middle;
        (void)bottom;
        (void)rays;
    }
    virtual void Draw(const DrawItem& item) = 0;
    // The overlay, over everything drawn so far in the frame; indices are into `vertices`.
    // Overlay commands are not counted among the frame's draw calls.
    virtual void DrawOverlay(const std::vector<OverlayVertex>& vertices, const std::vector<uint16_t>& indices,
                             const std::vector<OverlayCommand>& commands) = 0;
    // Debug lines: vertex pairs in world space, one pixel wide, unlit, over the view's draws; with
    // `depthTest` hidden by what is in front. A back end without lines ignores them.
    virtual void DrawLines(const LineVertex* vertices, size_t count, const Mat4& viewProjection,
                           bool depthTest) {
        (void)vertices;
        (void)count;
        (void)viewProjection;
        (void)depthTest;
    }
    // Shadow casters' depth as the light sees them, drawn before the view whose Lighting names the
    // same matrix. Between Begin and End only casters are drawn; End returns to the frame's target.
    virtual void BeginShadowPass(const Mat4& lightViewProjection, int resolution) = 0;
    // One mesh at `count` places (`models`); a back end may draw them together.
    virtual void DrawShadowCasters(uint32_t mesh, const Mat4* models, size_t count) = 0;
    virtual void EndShadowPass() = 0;
    // Shows the frame (a window swaps; vsync paces it).
    virtual void EndFrame() = 0;

    // The whole target as RGBA8, bottom row first; false without pixels.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

    // The views' draws; shadow casters' draw calls are counted apart.
    int drawCallsLastFrame() const { return m_lastDrawCalls; }
    int shadowDrawCallsLastFrame() const { return m_lastShadowDrawCalls; }

protected:
    int m_drawCalls = 0;
    int m_lastDrawCalls = 0;
    int m_shadowDrawCalls = 0;
    int m_lastShadowDrawCalls = 0;
};

}  // namespace engine
