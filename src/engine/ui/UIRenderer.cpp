/*
 * Turns live canvases into batched draws for the UI pass. Install hands Render to the render
 * world; Render walks the canvases in order, has Rebuild bring each one's layout and batches up to
 * date, then issues one draw per batch that has geometry. Rebuild goes through the hierarchy with
 * Collect, which carries fade and clip down the tree and lets each live graphic write itself into
 * the canvas's mesh builder. The builders, the list being drawn and the last pass's figures share
 * one static State.
 */
#include "engine/ui/UIRenderer.h"

#include <chrono>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMeshBuilder.h"

namespace engine {

namespace {

struct State {
    // Stays set once Install has run; Clear does not reset it, so the pass is handed over once.
    bool installed = false;
    // Batches by canvas instance id; a canvas's entry goes with it.
    std::unordered_map<int, std::unique_ptr<UIMeshBuilder>> builders;
    std::vector<Ref<Canvas>> drawing;
    // This and seconds are zeroed at the start of Render, so a pass without canvases reports zero
    // for both.
    int batches = 0;
    double seconds = 0;
};

// Built on the first call, so use from another file's static initialiser still finds it
// constructed.
State& S() {
    static State s;
    return s;
}

// The rectangle counts only while on is true. Collect takes it by value, so a mask narrows its own
// subtree and leaves siblings alone.
struct Clip {
    bool on = false;
    Rect rect;
};

void Collect(UIMeshBuilder& b, Transform& t, float alpha, Clip clip) {
    GameObject* o = t.gameObject();
    if (!o->activeSelf()) return;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A result of zero or less drops the whole
    // subtree, not just this object.
    if (auto* group = o->GetComponent<CanvasGroup>(); group && group->IsLive()) alpha *= group->alpha();
    if (alpha <= 0) return;
    if (auto* mask = o->GetComponent<RectMask2D>(); mask && mask->IsLive()) {
        if (auto* rt = o->GetComponent<RectTransform>()) {
            Vector3 c[4];
            rt->GetWorldCorners(c);
            Rect r = Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
            // Inside another mask only the overlap remains: x from 0 to 100 met by 50 to 200
            // leaves 50 to 100.
            if (clip.on)
                r = Rect::MinMaxRect(
                    std::max(r.xMin(), clip.rect.xMin()), std::max(r.yMin(), clip.rect.yMin()),
                    std::min(r.xMax(), clip.rect.xMax()), std::min(r.yMax(), clip.rect.yMax()));
            clip = {true, r};
        }
    }
    if (auto* g = o->GetComponent<Graphic>(); g && g->IsLive()) {
        // Populate is given only the builder, so placement, fade, tint and clip must all be set on
        // it beforehand.
        b.SetTransform(&t);
        b.SetAlpha(alpha);
        b.SetTint(g->tint());
        b.SetClip(clip.on, clip.rect);
        if (auto* outline = o->GetComponent<Outline>(); outline && outline->IsLive()) {
            // The effect's copies go under the graphic: four offsets in the effect colour.
            const Vector2 d = outline->effectDistance();
            for (const Vector2 offset :
                 {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}}) {
                b.SetEffect(true, offset, outline->effectColor());
                g->Populate(b);
            }
            // Switched off before the graphic's own pass, which would otherwise run with the last
            // offset and the effect colour.
            b.SetEffect(false, {}, {});
        }
        g->Populate(b);
    }
    // The canvas test is made on children, not on t, so the canvas that Rebuild starts from is not
    // skipped. A nested canvas that is not live is walked like any other child.
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* child = t.GetChild(i);
        // A nested canvas draws itself, in its own sorting order.
        if (auto* nested = child->GetComponent<Canvas>(); nested && nested->IsLive()) continue;
        Collect(b, *child, alpha, clip);
    }
}

// Target pixels (origin bottom left) to clip space.
Mat4 PixelProjection(int width, int height) {
    // Scales the size to 2 and the -1 terms shift it to -1..1: at width 800, x = 400 gives 400 *
    // 0.0025 - 1 = 0.
    const float sx = 2.0f / static_cast<float>(width), sy = 2.0f / static_cast<float>(height);
    return Mat4{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
}

Mat4 Identity() {
    return Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

}  // namespace

void UIRenderer::Install() {
    State& s = S();
    if (s.installed) return;
    s.installed = true;
    RenderWorld::SetUIPass(&UIRenderer::Render);
}

bool UIRenderer::Rebuild(Canvas& canvas) {
    // Layout may call size callbacks, which may destroy the canvas.
    const Ref<Canvas> alive = &canvas;
    canvas.UpdateLayout();
    if (!alive) return false;
    // Looked up after the alive check, so a canvas destroyed by its own layout gets no new entry
    // here.
    auto& slot = S().builders[canvas.GetInstanceID()];
    if (!slot) {
        slot = std::make_unique<UIMeshBuilder>();
        // A new builder is empty while the canvas may count as clean, for instance after Clear, so
        // a build is forced.
        canvas.SetGeometryDirty();
    }
    if (!canvas.geometryDirty()) return true;
    slot->Begin();
    Collect(*slot, *canvas.transform(), 1.0f, Clip{});
    slot->End();
    canvas.ClearGeometryDirty();
    return true;
}

void UIRenderer::Render(RenderBackend& backend, const Lighting& lighting) {
    State& s = S();
    s.batches = 0;
    s.seconds = 0;
    const auto& canvases = Canvas::canvasesInOrder();
    if (canvases.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    const int w = RenderWorld::width(), h = RenderWorld::height();
    // Over whatever the cameras drew: no colour clear, a fresh depth buffer.
    backend.BeginView(PixelRect{0, 0, w, h}, false, Color::clear(), true, lighting);
    DrawItem item;
    // Mesh vertices are read directly as target pixels: no model transform, only the pixel
    // projection.
    item.model = Identity();
    item.viewProjection = PixelProjection(w, h);
    item.lit = false;
    item.transparent = true;
    // Layout callbacks may enable, disable or destroy canvases: draw from handles taken first
    // (kept between frames, so a steady frame allocates nothing).
    s.drawing.assign(canvases.begin(), canvases.end());
    for (const Ref<Canvas>& handle : s.drawing) {
        Canvas* canvas = handle.Get();
        if (!canvas || !canvas->IsLive() || !Rebuild(*canvas)) continue;
        // The entry exists because Rebuild returned true, which it does only after filling the
        // slot.
        const UIMeshBuilder& b = *s.builders[canvas->GetInstanceID()];
        for (size_t i = 0; i < b.batchCount(); ++i) {
            const UIMeshBuilder::Batch& batch = b.batch(i);
            if (batch.mesh->vertices.empty()) continue;
            item.mesh = RenderWorld::GpuMesh(*batch.mesh);
            // A batch without a mesh handle is skipped and, like an empty one, not counted.
            if (item.mesh == 0) continue;
            item.texture = RenderWorld::TextureHandle(batch.texture.Get());
            item.color = batch.color;
            backend.Draw(item);
            ++s.batches;
        }
    }
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double UIRenderer::secondsLastFrame() {
    return S().seconds;
}

int UIRenderer::batchesLastFrame() {
    return S().batches;
}

void UIRenderer::ForgetCanvas(int instanceId) {
    S().builders.erase(instanceId);
}

// A canvas that lives on gets a new builder and a full build at its next Rebuild.
void UIRenderer::Clear() {
    S().builders.clear();
}

}  // namespace engine
