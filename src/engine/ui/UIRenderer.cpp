#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The rectangle counts only while on is true. Collect takes it by value, so a mask narrows its own
// subtree and leaves siblings alone.
struct Clip {
    bool on = false;
    Rect rect;
};

// A canvas group or a mask, and what it gives its subtree at this rebuild.
struct Scope {
    int parent = -1;
    Ref<CanvasGroup> group;
    Ref<RectMask2D> mask;
    float alpha = 1.0f;
    Clip clip;
};

// A graphic in drawing order, under its innermost scope.
struct Entry {
    Ref<Graphic> graphic;
    Ref<RectTransform> rect;
    Ref<Outline> outline;
    Transform* transform = nullptr;  // the graphic's; valid while the graphic is
    int scope = -1;
    // The last culling, kept while nothing it was worked out from changed: most of a long masked
    // list stays hidden from one rebuild to the next.
    bool hidden = false;
    bool culled = false;  // the fields below hold a result
    uint32_t worldVersion = 0;
    Rect clipWas;
    Vector2 outlineWas;
};

// A canvas's batches and what it draws, gathered once per change of shape: a rebuild walks these
// lists, not the hierarchy, and looks no component up.
struct CanvasDraw {
    UIMeshBuilder builder;
    std::vector<Scope> scopes;
    std::vector<Entry> entries;
};

struct State {
    bool installed = false;
    // By canvas instance id; a canvas's entry goes with it.
    std::unordered_map<int, std::unique_ptr<CanvasDraw>> canvases;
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

void Gather(CanvasDraw& d, Transform& t, int scope) {
    GameObject* o = t.gameObject();
    if (!o->activeSelf()) return;
    auto* group = o->GetComponent<CanvasGroup>();
    auto* mask = o->GetComponent<RectMask2D>();
    if ((group && group->IsLive()) || (mask && mask->IsLive() && o->GetComponent<RectTransform>())) {
        Scope s;
        s.parent = scope;
        if (group && group->IsLive()) s.group = group;
        if (mask && mask->IsLive()) s.mask = mask;
        d.scopes.push_back(s);
        scope = static_cast<int>(d.scopes.size()) - 1;
    }
    if (auto* g = o->GetComponent<Graphic>(); g && g->IsLive()) {
        Entry e;
        e.graphic = g;
        e.transform = &t;
        e.rect = o->GetComponent<RectTransform>();
        if (auto* outline = o->GetComponent<Outline>(); outline && outline->IsLive()) e.outline = outline;
        e.scope = scope;
        g->SetDrawIndex(static_cast<int>(d.entries.size()));
        d.entries.push_back(e);
    }
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* child = t.GetChild(i);
        // A nested canvas draws itself, in its own sorting order.
        if (auto* nested = child->GetComponent<Canvas>(); nested && nested->IsLive()) continue;
        Gather(d, *child, scope);
    }
}

// Alpha and clip of every scope, parents first (they come before their children).
void Resolve(CanvasDraw& d) {
    for (Scope& s : d.scopes) {
        const Scope* parent = s.parent >= 0 ? &d.scopes[static_cast<size_t>(s.parent)] : nullptr;
        s.alpha = parent ? parent->alpha : 1.0f;
        s.clip = parent ? parent->clip : Clip{};
        if (CanvasGroup* group = s.group.Get(); group && group->IsLive()) s.alpha *= group->alpha();
        if (RectMask2D* mask = s.mask.Get(); mask && mask->IsLive()) {
            if (auto* rt = mask->GetComponent<RectTransform>()) {
                Vector3 c[4];
                rt->GetWorldCorners(c);
                Rect r = Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
                if (s.clip.on)
                    r = Rect::MinMaxRect(
                        std::max(r.xMin(), s.clip.rect.xMin()), std::max(r.yMin(), s.clip.rect.yMin()),
                        std::min(r.xMax(), s.clip.rect.xMax()), std::min(r.yMax(), s.clip.rect.yMax()));
                s.clip = {true, r};
            }
        }
    }
}

// True when nothing the graphic adds can show inside the clip: it is left out before any geometry.
bool Hidden(Graphic& g, const RectTransform* rt, const Transform& t, const Outline* outline,
            const Rect& clip) {
    Rect b;
    if (!rt || !g.DrawnBounds(rt->rect(), b)) return false;
    if (outline) {
        const Vector2 d = outline->effectDistance();
        const float dx = std::fabs(d.x), dy = std::fabs(d.y);
        b = Rect::MinMaxRect(b.xMin() - dx, b.yMin() - dy, b.xMax() + dx, b.yMax() + dy);
    }
    const Vector3 p0 = t.TransformPoint({b.xMin(), b.yMin(), 0});
    const Vector3 p2 = t.TransformPoint({b.xMax(), b.yMax(), 0});
    const float minX = std::min(p0.x, p2.x), maxX = std::max(p0.x, p2.x);
    const float minY = std::min(p0.y, p2.y), maxY = std::max(p0.y, p2.y);
    // As the builder clips: a primitive that only touches the edge adds nothing.
    return maxX <= clip.xMin() || minX >= clip.xMax() || maxY <= clip.yMin() || minY >= clip.yMax();
}

// The last culling still holds: the graphic neither moved nor changed (its changes clear
// `culled`), and the clip and outline are the same.
bool StillHidden(const Entry& e, const Outline* outline, const Rect& clip) {
    return e.culled && e.hidden && e.worldVersion == e.transform->worldVersion() && e.clipWas == clip &&
           e.outlineWas == (outline ? outline->effectDistance() : Vector2{0, 0});
}

bool Hidden(Entry& e, Graphic& g, const Outline* outline, const Rect& clip) {
    // A new rect size or pivot reaches the graphic as a vertices change, a move as a new world pose.
    const uint32_t world = e.transform->worldVersion();
    const Vector2 outlineDistance = outline ? outline->effectDistance() : Vector2{0, 0};
    if (e.culled && e.worldVersion == world && e.clipWas == clip && e.outlineWas == outlineDistance)
        return e.hidden;
    e.hidden = Hidden(g, e.rect.Get(), *e.transform, outline, clip);
    e.culled = true;
    e.worldVersion = world;
    e.clipWas = clip;
    e.outlineWas = outlineDistance;
    return e.hidden;
}

void Populate(CanvasDraw& d) {
    UIMeshBuilder& b = d.builder;
    for (Entry& e : d.entries) {
        Graphic* g = e.graphic.Get();
        if (!g) continue;
        const Scope* scope = e.scope >= 0 ? &d.scopes[static_cast<size_t>(e.scope)] : nullptr;
        const float alpha = scope ? scope->alpha : 1.0f;
        if (alpha <= 0) continue;
        const Clip clip = scope ? scope->clip : Clip{};
        Outline* outline = e.outline.Get();
        // Most of a long masked list: one look at its pose, none at the graphic.
        if (clip.on && StillHidden(e, outline, clip.rect)) continue;
        if (!g->IsLive()) continue;
        if (outline && !outline->IsLive()) outline = nullptr;
        if (clip.on && Hidden(e, *g, outline, clip.rect)) continue;
        Transform& t = *e.transform;
        b.SetTransform(&t);
        b.SetAlpha(alpha);
        b.SetTint(g->tint());
        b.SetClip(clip.on, clip.rect);
        if (outline) {
            // The effect's copies go under the graphic: four offsets in the effect colour.
            const Vector2 o = outline->effectDistance();
            for (const Vector2 offset :
                 {Vector2{o.x, o.y}, Vector2{-o.x, o.y}, Vector2{o.x, -o.y}, Vector2{-o.x, -o.y}}) {
                b.SetEffect(true, offset, outline->effectColor());
                g->Populate(b);
            }
            b.SetEffect(false, {}, {});
        }
        g->Populate(b);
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
    auto& slot = S().canvases[canvas.GetInstanceID()];
    if (!slot) {
        slot = std::make_unique<CanvasDraw>();
        canvas.SetStructureDirty();
    }
    if (!canvas.geometryDirty()) return true;
    CanvasDraw& d = *slot;
    if (canvas.structureDirty()) {
        // Reuses the lists' capacity: a canvas that keeps its shape gathers without allocating.
        d.scopes.clear();
        d.entries.clear();
        Gather(d, *canvas.transform(), -1);
        canvas.ClearStructureDirty();
    }
    // What changed since the last rebuild is culled anew.
    if (canvas.allGraphicsChanged()) {
        for (Entry& e : d.entries) e.culled = false;
    } else {
        for (const Ref<Graphic>& changed : canvas.changedGraphics()) {
            Graphic* g = changed.Get();
            if (!g || g->drawIndex() < 0 || static_cast<size_t>(g->drawIndex()) >= d.entries.size()) continue;
            Entry& e = d.entries[static_cast<size_t>(g->drawIndex())];
            if (e.graphic == g) e.culled = false;
        }
    }
    canvas.ClearChangedGraphics();
    Resolve(d);
    d.builder.Begin();
    Populate(d);
    d.builder.End();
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
        const UIMeshBuilder& b = s.canvases[canvas->GetInstanceID()]->builder;
        for (size_t i = 0; i < b.batchCount(); ++i) {
            const UIMeshBuilder::Batch& batch = b.batch(i);
            if (batch.mesh->vertices.empty()) continue;
            item.mesh = RenderWorld::GpuMesh(*batch.mesh);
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
    S().canvases.erase(instanceId);
}

void UIRenderer::Clear() {
    S().canvases.clear();
}

}  // namespace engine
