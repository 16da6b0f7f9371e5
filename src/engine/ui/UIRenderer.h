#pragma once

namespace engine {

class Canvas;
class RenderBackend;
struct Lighting;

// Draws every enabled canvas over the 3-D scene, in the render world's UI pass (after all cameras,
// before the frame is shown): lower sorting order first, each canvas's graphics in hierarchy order
// (parents before children, siblings in order), consecutive ones with the same texture and colour
// in one draw. A canvas below another is drawn by itself, not as part of the outer one. A canvas's batches
// are rebuilt only when something on it changed; an unchanged frame lays out nothing, rebuilds nothing and
// allocates nothing.
class UIRenderer {
public:
    // Joins the render world's UI pass; canvases call it when enabled.
    static void Install();
    // The pass itself.
    static void Render(RenderBackend& backend, const Lighting& lighting);
    // Rebuilds a canvas's batches if they are out of date (tests and benchmarks read them); false
    // when a callback of its layout destroyed the canvas.
    static bool Rebuild(Canvas& canvas);
    static int batchesLastFrame();
    // CPU time of the last UI pass: layout, batch rebuilds and draw calls.
    static double secondsLastFrame();
    // Forgets one canvas's batches (it is going away).
    static void ForgetCanvas(int instanceId);
    // Forgets every canvas's batches (their meshes' GPU copies go with them).
    static void Clear();
};

}  // namespace engine
