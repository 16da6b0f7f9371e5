#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/LightingSettings.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class Scene;
class Light;
class Renderer;
class Mesh;
class Texture2D;

// Owns everything on the GPU side: the back end, the GPU copies of meshes and textures (by the
// asset's instance id; refreshed when a mesh's version changes), and the lists of live renderers,
// cameras and lights that components join while they are enabled. Components hold no GPU
// resource themselves. Renders in the frame's render step: per camera (by depth), visible renderers
// culled against the view, opaque draws sorted by state then front to back, transparent draws back
// to front over them. Main thread only. Without a back end nothing is drawn, but the target size
// still answers the cameras' conversions.
//
// Cost: O(renderers) per camera per frame; the draw lists keep their capacity, so a steady scene
// allocates nothing per frame.
class RenderWorld {
public:
    // Lifetime, as every engine world (audio, 3-D and 2-D physics): Start, IsStarted, Shutdown.
    // Takes the back end (null: none) and joins the frame's render step; starting again replaces
    // the back end. The size is the target's when the back end's context has no drawable of its own
    // (offscreen, null).
    static void Start(std::unique_ptr<RenderBackend> backend, int width, int height);
    static bool IsStarted();
    // Frees every GPU copy and the back end.
    static void Shutdown();
    static RenderBackend* backend();

    static int width();
    static int height();
    static void SetTargetSize(int width, int height);

    static Color ambientLight();
    static void SetAmbientLight(const Color& color);

    // The lighting settings of a scene (its fog), read from its file when it loads; the active
    // scene's are drawn. A scene that gave none has the defaults (no fog). Settings that cannot be
    // drawn (LightingSettings::Problem) are refused with an error and the old ones kept.
    static const LightingSettings& lightingSettings(const Scene* scene);
    static bool SetLightingSettings(const Scene* scene, const LightingSettings& settings);
    // The active scene's.
    static const LightingSettings& lightingSettings();

    // The render step; called by the frame.
    static void RenderFrame();
    // Shows the frame rendered last, after the immediate-mode overlay was drawn over it; called by
    // the frame's present step.
    static void PresentFrame();
    // The back end's handle of a texture's GPU copy (made now when there is none); 0 without a back
    // end. Good until the texture or the back end goes; for what draws outside the renderer lists
    // (the overlay, the UI).
    static uint32_t TextureHandle(Texture2D* texture);
    // Called at the end of a rendered frame, before it is shown: the frame's pixels can be read.
    using FrameListener = void (*)();
    static void SetFrameListener(FrameListener listener);

    static int drawCallsLastFrame();
    // CPU time of the last render step up to showing the frame: culling, sorting, uploads and GL
    // calls (a software rasteriser does part of its work inside those calls).
    static double submitSecondsLastFrame();
    static int visibleRenderersLastFrame();

    // Live components, in the order they joined.
    static const std::vector<Camera*>& cameras();
    static const std::vector<Light*>& lights();
    static size_t rendererCount();

    // For the components and assets themselves.
    static void AddRenderer(Renderer* r);
    static void RemoveRenderer(Renderer* r);
    static void AddCamera(Camera* c);
    static void RemoveCamera(Camera* c);
    static void AddLight(Light* l);
    static void RemoveLight(Light* l);
    static void ForgetMesh(int instanceId);
    static void ForgetTexture(int instanceId);

    // The UI pass: drawn after every camera and before the frame is shown, over the whole target.
    using UIPass = void (*)(RenderBackend& backend, const Lighting& lighting);
    static void SetUIPass(UIPass pass);
    // The GPU handle of a mesh drawn outside the renderer lists (the UI's batches); 0 when the world
    // has no back end or the mesh is refused. Textures: TextureHandle (null is the white one, 0).
    static uint32_t GpuMesh(Mesh& mesh);
};

}  // namespace engine
