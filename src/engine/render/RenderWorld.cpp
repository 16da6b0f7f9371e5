/*
 * Keeps the lists of registered renderers, cameras and lights and turns them into back-end calls
 * each frame. Start installs a back end and hooks RenderFrame and PresentFrame into the run loop.
 * RenderFrame sets up the light and calls RenderCamera for the cameras in depth order; that culls,
 * uploads changed meshes, draws the shadow map and then the sorted draws. The UI pass follows, and
 * PresentFrame shows the result. All state sits in one World object. Its GPU handles are cached by
 * asset instance ID and belong to the current back end, so Shutdown destroys them before releasing
 * it.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/app/QualitySettings.h"
#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/camera/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowProjection.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// A handle of 0 means nothing is uploaded. `refused` also starts at 0, so a mesh still at version
// 0 counts as refused and gets no handle and no message.
struct GpuCopy {
    uint32_t handle = 0;
    uint32_t version = 0;
    uint32_t refused = 0;  // a version found invalid
};

struct Caster {
    uint32_t mesh;
    uint32_t order;  // the renderers' order, kept within a mesh
    Mat4 model;
};

// Small pairs are sorted in place of the draw items, which carry two matrices each. `index` points
// into World::draws and also breaks ties, since std::sort does not keep equal elements in order.
struct Sorted {
    uint64_t key;
    uint32_t index;
};

struct World {
    std::unique_ptr<RenderBackend> backend;
    int width = 540;
    int height = 960;
    Color ambient{0.25f, 0.25f, 0.3f, 1.0f};
    std::unordered_map<int, LightingSettings> sceneLighting;  // by scene handle
    bool hooked = false;
    bool started = false;
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::unordered_map<int, GpuCopy> meshes;
    std::unordered_map<int, GpuCopy> textures;
    // The lists from here to `casters` are cleared by RenderCamera for each view and keep their
    // memory between views. An index into `draws` therefore means something only within one view.
    std::vector<DrawItem> draws;
    std::vector<float> depths;
    std::vector<Sorted> opaque;
    std::vector<Sorted> transparent;
    std::vector<Caster> casters;
    std::vector<Mat4> casterModels;  // one mesh's casters' models side by side, for one call
    std::vector<Camera*> cameraOrder;
    RenderWorld::FrameListener listener = nullptr;
    const std::vector<LineVertex>* debugLines = nullptr;  // this frame's, while debug drawing is on
    // How many vertices at the front of debugLines are depth-tested; the rest show through.
    size_t debugDepthTested = 0;
    RenderWorld::UIPass uiPass = nullptr;
    int visible = 0;
    double submitSeconds = 0;
    bool framePending = false;  // rendered, not shown yet
};

// Never destroyed: assets cached in other statics free their GPU copies through it at exit.
World& W() {
    static World* w = new World();
    return *w;
}

// Each item stores its own place in the list, with SIZE_MAX for "not listed". So adding twice
// changes nothing, and removing needs no search.
template <class T>
void AddTo(std::vector<T*>& list, T* item, size_t T::*member) {
    size_t& index = item->*member;
    if (index != SIZE_MAX) return;
    index = list.size();
    list.push_back(item);
}

// Keeps the join order: removing is O(n) but happens only on disable, not per frame.
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item, size_t T::*member) {
    size_t& index = item->*member;
    // An item that is not where its index says counts as not listed: the index is reset and the
    // list stays untouched.
    if (index == SIZE_MAX || index >= list.size() || list[index] != item) {
        index = SIZE_MAX;
        return;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    // Everything behind the gap has moved down one place, and the stored indices must follow:
    // taking B out of A, B, C leaves C at 1.
    for (size_t i = index; i < list.size(); ++i) list[i]->*member = i;
    index = SIZE_MAX;
}

Mat4 ModelMatrix(const Transform& t) {
    const Quaternion q = t.rotation();
    const Vector3 p = t.position(), s = t.lossyScale();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y,
                wz = q.w * q.z;
    // Written column by column: the three rotated axes, each times its own scale, then the
    // position. This equals translation * rotation * scale, so a point is scaled first and moved
    // last.
    return Mat4{(1 - 2 * (yy + zz)) * s.x,
                2 * (xy + wz) * s.x,
                2 * (xz - wy) * s.x,
                0,
                2 * (xy - wz) * s.y,
                (1 - 2 * (xx + zz)) * s.y,
                2 * (yz + wx) * s.y,
                0,
                2 * (xz + wy) * s.z,
                2 * (yz - wx) * s.z,
                (1 - 2 * (xx + yy)) * s.z,
                0,
                p.x,
                p.y,
                p.z,
                1};
}

// Whether a world box, swept along `sweep`, can be seen: the swept box is outside when both its
// ends are wholly beyond the same clip plane (it is their convex hull).
bool Visible(const Mat4& m, const Bounds& b, const Vector3& sweep = Vector3(0, 0, 0)) {
    const Vector3 c = b.center(), e = b.extents();
    auto row = [&](int r) { return std::array<float, 4>{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    for (int plane = 0; plane < 6; ++plane) {
        // The clip planes come straight from the matrix: the last row plus or minus row 0, 1 or 2
        // gives left and right, bottom and top, near and far, with the inside positive.
        const auto& a = plane < 2 ? r0 : plane < 4 ? r1 : r2;
        const float sign = plane % 2 == 0 ? 1.0f : -1.0f;
        const float px = r3[0] + sign * a[0], py = r3[1] + sign * a[1], pz = r3[2] + sign * a[2],
                    pw = r3[3] + sign * a[3];
        const float distance = px * c.x + py * c.y + pz * c.z + pw;
        // The box's half size measured along the plane's normal. The planes are not normalised,
        // but distance and radius carry the same factor, so the sign of their sum is still right.
        const float radius = std::fabs(px) * e.x + std::fabs(py) * e.y + std::fabs(pz) * e.z;
        const float swept = px * sweep.x + py * sweep.y + pz * sweep.z;
        // With distance -3, radius 1 and no sweep the sum is -2, so the box is outside. A sweep
        // that adds 2.5 makes it max(-3, -0.5) + 1 = 0.5, and this plane no longer rejects it. A
        // box near a corner of the view can pass all six tests and still be out of sight, which
        // costs a draw but loses nothing.
        if (std::max(distance, distance + swept) + radius < 0) return false;
    }
    return true;
}

uint32_t MeshHandle(World& w, Mesh& mesh) {
    GpuCopy& copy = w.meshes[mesh.GetInstanceID()];
    if (copy.handle != 0 && copy.version == mesh.version()) return copy.handle;
    // An invalid version is checked only once. A later version differs from `refused` and is
    // tested again.
    if (copy.refused == mesh.version()) return 0;
    std::string why;
    if (!mesh.IsValid(why)) {
        // Said once per change; the mesh is left out until it is fixed.
        Debug::LogError(fmt::format("Mesh \"{}\" is not drawn: {}.", mesh.name, why));
        copy.refused = mesh.version();
        return 0;
    }
    // A mesh that was valid before keeps its handle while refused, so once it is valid again its
    // old buffers are updated and not created a second time.
    if (copy.handle == 0)
        copy.handle = w.backend->CreateMesh(mesh);
    else
        w.backend->UpdateMesh(copy.handle, mesh);
    copy.version = mesh.version();
    return copy.handle;
}

// A texture is uploaded on first use and then keeps its handle until ForgetTexture or Shutdown.
// Unlike meshes, no version is compared. Null gives 0, which draws as white.
uint32_t TextureHandle(World& w, Texture2D* texture) {
    if (!texture) return 0;
    GpuCopy& copy = w.textures[texture->GetInstanceID()];
    if (copy.handle == 0)
        copy.handle = w.backend->CreateTexture(texture->width(), texture->height(), texture->pixels().data());
    return copy.handle;
}

// One opaque material is enough, and the whole mesh then casts once, however many materials it
// has.
bool CastsShadow(const Renderer& renderer) {
    if (!renderer.CastsShadows()) return false;
    for (size_t m = 0; m < renderer.DrawMaterialCount(); ++m) {
        const Material* material = renderer.DrawMaterial(m);
        if (material && !renderer.DrawTransparent(*material)) return true;
    }
    return false;
}

void RenderCamera(World& w, Camera& camera, const Lighting& frameLighting) {
    const Rect r = camera.pixelRect();
    const PixelRect viewport{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                             static_cast<int>(r.height)};
    if (viewport.width <= 0 || viewport.height <= 0) return;
    Lighting lighting = frameLighting;
    const bool shadows = lighting.shadows != ShadowFilter::None;
    const int mapSize = QualitySettings::ShadowMapSize(QualitySettings::shadowResolution());
    // Fitted per camera, so each view gets its own shadow matrix and its own caster pass.
    if (shadows)
        lighting.shadowViewProjection = ShadowProjection::Fit(camera, lighting.directionToLight,
                                                              QualitySettings::shadowDistance(), mapSize);
    const Mat4 vp = camera.ViewProjection();
    // A caster's shadow runs away from the light through the light's box at most: one whose box
    // swept that far misses the view darkens nothing seen.
    Vector3 shadowReach(0, 0, 0);
    float texelsPerMetre = 0;  // in the map, across the light
    if (shadows) {
        const Mat4& l = lighting.shadowViewProjection;
        // The length of the depth row is how much clip depth one metre along the light covers. The
        // box is 2 deep in clip space, so its depth in metres is 2 divided by this: a length of
        // 0.02 means 100 m.
        const float depthRow = std::sqrt(l[2] * l[2] + l[6] * l[6] + l[10] * l[10]);
        const Vector3 toLight = lighting.directionToLight.normalized();
        if (depthRow > 0) shadowReach = toLight * (-2.0f / depthRow);
        // The map is 2 units wide in clip space, hence the half. A row length of 0.02 and a 1024
        // map give 10.24 texels per metre.
        texelsPerMetre =
            0.5f * static_cast<float>(mapSize) * std::sqrt(l[0] * l[0] + l[4] * l[4] + l[8] * l[8]);
    }
    const Vector3 eye = camera.transform()->position(), forward = camera.transform()->forward();
    lighting.eye = eye;
    w.draws.clear();
    w.depths.clear();
    w.opaque.clear();
    w.transparent.clear();
    w.casters.clear();
    static constexpr Mat4 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (Renderer* renderer : w.renderers) {
        // Called before the mesh, materials and bounds are read, so that what it changes counts
        // for this camera. It must not add or remove renderers, as that would invalidate the loop
        // over the list.
        renderer->WillRenderForCamera(camera);
        Mesh* mesh = renderer->RenderMesh();
        if (!mesh || renderer->DrawMaterialCount() == 0) continue;
        const Bounds bounds = renderer->bounds();
        const bool seen = Visible(vp, bounds);
        // The cheap tests come first. A caster must lie in the light's box, and must be in view
        // itself or throw its shadow towards the view; one behind the camera can still pass by its
        // shadow.
        const bool casts = shadows && CastsShadow(*renderer) &&
                           Visible(lighting.shadowViewProjection, bounds) &&
                           (seen || Visible(vp, bounds, shadowReach));
        if (!seen && !casts) continue;
        // Asked for only after culling, so a mesh is uploaded when it is first needed and not
        // before.
        const uint32_t handle = MeshHandle(w, *mesh);
        if (handle == 0) continue;
        const Mat4 model = renderer->MeshInWorldSpace() ? kIdentity : ModelMatrix(*renderer->transform());
        if (casts) {
            // A round built-in shape small in the map casts through its coarse stand-in.
            uint32_t casterHandle = handle;
            // The size is the full diagonal of the bounds, which overstates the width. A sphere of
            // diameter 1 has a diagonal of 1.73; at 10.24 texels per metre that is 17.7, below 32,
            // so the coarse mesh is used. If there is none or it has no handle, the full mesh
            // casts.
            if (2.0f * bounds.extents().magnitude() * texelsPerMetre <= Primitives::COARSE_CASTER_TEXELS)
                if (Mesh* coarse = Primitives::CoarseCaster(mesh))
                    if (const uint32_t h = MeshHandle(w, *coarse)) casterHandle = h;
            w.casters.push_back({casterHandle, static_cast<uint32_t>(w.casters.size()), model});
        }
        // A renderer that only casts stops here: it is in the shadow map but neither drawn nor
        // counted as visible.
        if (!seen) continue;
        // Counted per view, so a renderer seen by two cameras adds two.
        ++w.visible;
        const float depth = Vector3::Dot(bounds.center() - eye, forward);
        // The whole mesh is drawn once per material. These draws share one depth, so the order of
        // the materials decides between equal keys.
        for (size_t m = 0; m < renderer->DrawMaterialCount(); ++m) {
            const Material* material = renderer->DrawMaterial(m);
            if (!material) continue;
            DrawItem item;
            item.mesh = handle;
            item.texture = TextureHandle(w, renderer->DrawTexture(*material));
            item.model = model;
            item.viewProjection = vp;
            item.color = renderer->DrawColor(*material);
            item.lit = material->shader() == ShaderKind::Lit;
            item.transparent = renderer->DrawTransparent(*material);
            item.receiveShadows = renderer->receiveShadows();
            const auto index = static_cast<uint32_t>(w.draws.size());
            w.draws.push_back(item);
            // Opaque: state first (lighting, texture, mesh), then near to far, so the depth test
            // rejects hidden pixels early. Transparent: far to near, whatever the state.
            const float d = std::clamp(depth / std::max(camera.farClipPlane(), 1e-3f), 0.0f, 1.0f);
            // 24 bits of depth: 50 m with a far plane at 100 m gives 8388607. Centres behind the
            // eye are clamped to 0.
            const auto depthBits = static_cast<uint64_t>(d * 16777215.0f);
            if (item.transparent) {
                // Subtracting turns the order round, so the farthest draw has the smallest key and
                // blends first.
                w.transparent.push_back({(16777215u - depthBits), index});
            } else {
                // From the top: 1 bit for lit, 16 for texture, 23 for mesh and 24 for depth, with
                // no overlap. Only the low bits of a handle fit, so two handles may look alike
                // here; that affects grouping alone, since the draw itself uses the full handle.
                const uint64_t key = (uint64_t{item.lit} << 63) | (uint64_t{item.texture & 0xFFFFu} << 47) |
                                     (uint64_t{handle & 0x7FFFFFu} << 24) | depthBits;
                w.opaque.push_back({key, index});
            }
        }
    }
    auto byKey = [](const Sorted& a, const Sorted& b) {
        return a.key < b.key || (a.key == b.key && a.index < b.index);
    };
    if (shadows) {
        // The map must be complete before BeginView, whose lighting refers to it. The pass also
        // runs without casters, because the view still names this matrix.
        w.backend->BeginShadowPass(lighting.shadowViewProjection, mapSize);
        // By mesh, so each mesh's casters go to the back end together.
        std::sort(w.casters.begin(), w.casters.end(), [](const Caster& a, const Caster& b) {
            return a.mesh < b.mesh || (a.mesh == b.mesh && a.order < b.order);
        });
        for (size_t first = 0; first < w.casters.size();) {
            const uint32_t mesh = w.casters[first].mesh;
            w.casterModels.clear();
            // After sorting, equal meshes lie side by side. `end` walks to the first different
            // one, and the next run starts there.
            size_t end = first;
            for (; end < w.casters.size() && w.casters[end].mesh == mesh; ++end)
                w.casterModels.push_back(w.casters[end].model);
            w.backend->DrawShadowCasters(mesh, w.casterModels.data(), w.casterModels.size());
            first = end;
        }
        w.backend->EndShadowPass();
    }
    const CameraClearFlags flags = camera.clearFlags();
    const bool gradient = flags == CameraClearFlags::Gradient && camera.backgroundGradient().size() >= 2;
    // A gradient also asks for a colour clear, as a back end may leave the gradient undrawn and
    // show the clear colour.
    w.backend->BeginView(viewport, flags == CameraClearFlags::SolidColor || gradient,
                         camera.backgroundColor(), flags != CameraClearFlags::Nothing, lighting);
    if (gradient) {
        const std::vector<Color>& g = camera.backgroundGradient();
        // With two colours the horizon gets the blend halfway between them.
        const Color middle = g.size() >= 3 ? g[1] : Color::Lerp(g.front(), g.back(), 0.5f);
        // The rays through the view's middle and its right and top edges, at distance 1 in front.
        ViewRays rays;
        rays.centre = camera.ViewportToWorldPoint({0.5f, 0.5f, 1.0f}) - eye;
        // The centre ray is taken off, leaving just the step from the middle to the edge. Centre
        // plus x times this reaches the right edge at x = 1 and the left at x = -1.
        rays.right = camera.ViewportToWorldPoint({1.0f, 0.5f, 1.0f}) - eye - rays.centre;
        rays.up = camera.ViewportToWorldPoint({0.5f, 1.0f, 1.0f}) - eye - rays.centre;
        w.backend->DrawBackgroundGradient(g.front(), middle, g.back(), rays);
    }
    std::sort(w.opaque.begin(), w.opaque.end(), byKey);
    std::sort(w.transparent.begin(), w.transparent.end(), byKey);
    for (const Sorted& s : w.opaque) w.backend->Draw(w.draws[s.index]);
    for (const Sorted& s : w.transparent) w.backend->Draw(w.draws[s.index]);
    // Debug lines go over the view's picture: the depth-tested ones first, then those that show through.
    if (w.debugLines && !w.debugLines->empty()) {
        const LineVertex* v = w.debugLines->data();
        const size_t tested = w.debugDepthTested, all = w.debugLines->size();
        // Both counts are vertices, two to a line, and the second call starts where the first
        // ended.
        if (tested > 0) w.backend->DrawLines(v, tested, vp, true);
        if (all > tested) w.backend->DrawLines(v + tested, all - tested, vp, false);
    }
}

}  // namespace

void RenderWorld::Start(std::unique_ptr<RenderBackend> backend, int width, int height) {
    World& w = W();
    // The old back end must go first, because the cached handles are its own and mean nothing to
    // the new one.
    if (w.backend) Shutdown();
    w.backend = std::move(backend);
    SetTargetSize(width, height);
    w.started = true;
    // The hooks are subscribed once and stay through Shutdown; without a back end the two frame
    // steps return at once. A second Start must not subscribe again, or each frame would be
    // rendered twice.
    if (!w.hooked) {
        w.hooked = true;
        Runtime::Hook(FrameHook::Render).Subscribe([] { RenderFrame(); });
        Runtime::Hook(FrameHook::Present).Subscribe([] { PresentFrame(); });
    }
}

bool RenderWorld::IsStarted() {
    return W().started;
}

// Renderers, cameras, lights, lighting settings, listener and UI pass all stay registered, so a
// later Start carries on with them and uploads assets again as they are drawn.
void RenderWorld::Shutdown() {
    World& w = W();
    w.started = false;
    if (w.backend) {
        for (auto& [id, copy] : w.meshes)
            if (copy.handle) w.backend->DestroyMesh(copy.handle);
        for (auto& [id, copy] : w.textures)
            if (copy.handle) w.backend->DestroyTexture(copy.handle);
    }
    w.meshes.clear();
    w.textures.clear();
    w.backend.reset();
    w.framePending = false;
}

RenderBackend* RenderWorld::backend() {
    return W().backend.get();
}

int RenderWorld::width() {
    return W().width;
}
int RenderWorld::height() {
    return W().height;
}
// At least 1 by 1, so the target is never empty, even when given 0 or a negative size.
void RenderWorld::SetTargetSize(int width, int height) {
    W().width = std::max(width, 1);
    W().height = std::max(height, 1);
}

Color RenderWorld::ambientLight() {
    return W().ambient;
}
void RenderWorld::SetAmbientLight(const Color& color) {
    W().ambient = color;
}

namespace {
const LightingSettings& DefaultLighting() {
    static const LightingSettings none;
    return none;
}
}  // namespace

// Null, or a scene with no settings of its own, gives the shared defaults. The reference points
// into the map, so it should not be kept: SetLightingSettings overwrites entries and drops those
// of unloaded scenes.
const LightingSettings& RenderWorld::lightingSettings(const Scene* scene) {
    if (!scene) return DefaultLighting();
    const World& w = W();
    auto it = w.sceneLighting.find(scene->handle());
    return it == w.sceneLighting.end() ? DefaultLighting() : it->second;
}

bool RenderWorld::SetLightingSettings(const Scene* scene, const LightingSettings& settings) {
    if (!scene) {
        Debug::LogError("RenderWorld: lighting settings need a scene.");
        return false;
    }
    // Refused settings change nothing; the scene keeps what it had.
    if (const std::string problem = settings.Problem(); !problem.empty()) {
        Debug::LogError(
            fmt::format("Scene \"{}\": the lighting settings are refused: {}.", scene->name(), problem));
        return false;
    }
    World& w = W();
    // Handles are never reused, so settings of unloaded scenes are only dropped here, to stay small.
    const std::vector<Scene*> loaded = SceneManager::AllLoadedScenes();
    std::erase_if(w.sceneLighting, [&](const auto& entry) {
        return std::none_of(loaded.begin(), loaded.end(),
                            [&](Scene* s) { return s->handle() == entry.first; });
    });
    w.sceneLighting[scene->handle()] = settings;
    return true;
}

const LightingSettings& RenderWorld::lightingSettings() {
    return lightingSettings(SceneManager::GetActiveScene());
}

void RenderWorld::SetFrameListener(FrameListener listener) {
    W().listener = listener;
}

void RenderWorld::RenderFrame() {
    World& w = W();
    if (!w.backend) return;
    const auto start = std::chrono::steady_clock::now();
    w.backend->SetAntiAliasing(QualitySettings::antiAliasing());
    w.backend->BeginFrame(w.width, w.height);
    w.visible = 0;
    Lighting lighting;
    lighting.ambient = w.ambient;
    ShadowFilter shadows = ShadowFilter::None;
    // The break at the end makes this use the first light in the list, the one that has been
    // registered longest. With no light the colour stays black and only ambient remains.
    for (Light* light : w.lights) {
        const Vector3 forward = light->transform()->forward();
        lighting.directionToLight = -forward;
        const Color c = light->color();
        const float i = light->intensity();
        lighting.lightColor = Color(c.r * i, c.g * i, c.b * i, 1.0f);
        const ShadowQuality quality = QualitySettings::shadows();
        if (light->shadows() != LightShadows::None && quality != ShadowQuality::Disable &&
            light->shadowStrength() > 0) {
            // Soft needs both sides to agree: a soft light under a quality level that allows less
            // than All gets the hard filter.
            const bool soft = light->shadows() == LightShadows::Soft && quality == ShadowQuality::All;
            shadows = soft ? ShadowFilter::Soft : ShadowFilter::Hard;
            lighting.shadowStrength = light->shadowStrength();
        }
        break;
    }
    // Lower depth first; equal depths in the order they were enabled.
    w.cameraOrder.assign(w.cameras.begin(), w.cameras.end());
    // An insertion sort that swaps only on a strictly greater depth, so equal depths keep their
    // order: depths 1, 0, 0 become the two zeros as they stood, then 1.
    for (size_t i = 1; i < w.cameraOrder.size(); ++i)
        for (size_t j = i; j > 0 && w.cameraOrder[j - 1]->depth() > w.cameraOrder[j]->depth(); --j)
            std::swap(w.cameraOrder[j - 1], w.cameraOrder[j]);
    // What no camera covers shows the first camera's background, never an old frame.
    if (!w.cameraOrder.empty())
        w.backend->BeginView(PixelRect{0, 0, w.width, w.height}, true, w.cameraOrder[0]->backgroundColor(),
                             true, lighting);
    // Taken once per frame, so all cameras draw the same lines. The pointer is cleared again after
    // the last camera.
    w.debugLines = DebugDraw::enabled() ? &DebugDraw::TakeFrame(w.debugDepthTested) : nullptr;
    // Each camera fits its own shadow map; the clear above and the UI draw without shadows or fog.
    Lighting viewLighting = lighting;
    viewLighting.shadows = shadows;
    if (const LightingSettings& settings = lightingSettings(); settings.m_Fog) {
        viewLighting.fog = true;
        viewLighting.fogMode = settings.m_FogMode;
        viewLighting.fogColor = settings.m_FogColor;
        viewLighting.fogStart = settings.m_FogStartDistance;
        viewLighting.fogEnd = settings.m_FogEndDistance;
        viewLighting.fogDensity = settings.m_FogDensity;
    }
    for (Camera* camera : w.cameraOrder) RenderCamera(w, *camera, viewLighting);
    w.debugLines = nullptr;
    // Gets `lighting`, not `viewLighting`, which is what keeps shadows and fog out of the UI.
    if (w.uiPass) w.uiPass(*w.backend, lighting);
    w.submitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    w.framePending = true;
}

void RenderWorld::PresentFrame() {
    World& w = W();
    // Only a frame that was begun is shown; a back end installed between the two steps has none.
    if (!w.backend || !w.framePending) return;
    // Cleared before the listener runs, so a frame is shown at most once. The listener is called
    // when drawing is done but before EndFrame, and must leave the back end in place, as it is
    // used right afterwards.
    w.framePending = false;
    if (w.listener) w.listener();
    w.backend->EndFrame();
}

uint32_t RenderWorld::TextureHandle(Texture2D* texture) {
    World& w = W();
    // The `engine::` prefix picks the free function above; the bare name would find this method
    // itself.
    return w.backend ? engine::TextureHandle(w, texture) : 0;
}

int RenderWorld::drawCallsLastFrame() {
    return W().backend ? W().backend->drawCallsLastFrame() : 0;
}
double RenderWorld::submitSecondsLastFrame() {
    return W().submitSeconds;
}
int RenderWorld::visibleRenderersLastFrame() {
    return W().visible;
}

const std::vector<Camera*>& RenderWorld::cameras() {
    return W().cameras;
}
const std::vector<Light*>& RenderWorld::lights() {
    return W().lights;
}
size_t RenderWorld::rendererCount() {
    return W().renderers.size();
}

void RenderWorld::AddRenderer(Renderer* r) {
    AddTo(W().renderers, r, &Renderer::m_worldIndex);
}
void RenderWorld::RemoveRenderer(Renderer* r) {
    RemoveFrom(W().renderers, r, &Renderer::m_worldIndex);
}
void RenderWorld::AddCamera(Camera* c) {
    AddTo(W().cameras, c, &Camera::m_worldIndex);
}
void RenderWorld::RemoveCamera(Camera* c) {
    RemoveFrom(W().cameras, c, &Camera::m_worldIndex);
}
void RenderWorld::AddLight(Light* l) {
    AddTo(W().lights, l, &Light::m_worldIndex);
}
void RenderWorld::RemoveLight(Light* l) {
    RemoveFrom(W().lights, l, &Light::m_worldIndex);
}

// Must be told when a mesh goes away, or its buffers would stay until Shutdown. An unknown ID is
// ignored, and without a back end there is only the entry to drop.
void RenderWorld::ForgetMesh(int instanceId) {
    World& w = W();
    auto it = w.meshes.find(instanceId);
    if (it == w.meshes.end()) return;
    if (w.backend && it->second.handle) w.backend->DestroyMesh(it->second.handle);
    w.meshes.erase(it);
}

void RenderWorld::ForgetTexture(int instanceId) {
    World& w = W();
    auto it = w.textures.find(instanceId);
    if (it == w.textures.end()) return;
    if (w.backend && it->second.handle) w.backend->DestroyTexture(it->second.handle);
    w.textures.erase(it);
}

// UI pass and handles for it.
void RenderWorld::SetUIPass(UIPass pass) {
    W().uiPass = pass;
}

// Goes through the same cache as the cameras' draws, so a mesh used by both is uploaded once. The
// result is 0 without a back end or for an invalid mesh.
uint32_t RenderWorld::GpuMesh(Mesh& mesh) {
    World& w = W();
    return w.backend ? MeshHandle(w, mesh) : 0;
}

}  // namespace engine
