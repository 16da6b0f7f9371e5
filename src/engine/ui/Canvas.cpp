#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

namespace {

struct Canvases {
    std::vector<Canvas*> enabled;  // in the order they were enabled
    std::vector<Canvas*> ordered;  // by sorting order, then enable order
    bool orderDirty = true;
    // Elements whose size changed in the current pass; told after the walk, never during it.
    std::vector<Ref<RectTransform>> resized;
    std::vector<Behaviour*> scratch;
    std::vector<Ref<Canvas>> snapshot;  // ForceUpdateCanvases's, outermost call only
    bool forcing = false;
};

Canvases& C() {
    static Canvases c;
    return c;
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Base<Behaviour>();
    type.Enum<CanvasRenderMode>({{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                 {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}});
    type.Field("m_RenderMode", &Canvas::m_RenderMode);
    type.Field("m_SortingOrder", &Canvas::m_SortingOrder);
    type.Field("m_Camera", &Canvas::m_Camera);
}

Canvas::~Canvas() {
    // Its object may be half torn down: only the canvas list is touched.
    Unlist();
    UIRenderer::ForgetCanvas(GetInstanceID());
}

void Canvas::SetRenderMode(CanvasRenderMode mode) {
    m_RenderMode = mode;
    SetLayoutDirty();
}
void Canvas::SetSortingOrder(int order) {
    m_SortingOrder = order;
    C().orderDirty = true;
}
void Canvas::SetWorldCamera(Camera* camera) {
    m_Camera = camera;
    SetLayoutDirty();
}

void Canvas::OnEnable() {
    auto& c = C();
    if (std::find(c.enabled.begin(), c.enabled.end(), this) == c.enabled.end()) c.enabled.push_back(this);
    c.orderDirty = true;
    SetLayoutDirty();
    SetStructureDirty();
    // The canvas around it stops drawing this subtree itself.
    if (Canvas* outer = ParentCanvas()) outer->SetStructureDirty();
    UIRenderer::Install();
}

void Canvas::NoteVerticesChanged(Graphic* graphic) {
    m_geometryDirty = true;
    // Bounded, so a canvas that is not drawn for a while does not collect without end.
    constexpr size_t MAX_NOTED = 64;
    if (m_allGraphicsChanged) return;
    if (m_changedGraphics.size() < MAX_NOTED)
        m_changedGraphics.emplace_back(graphic);
    else
        m_allGraphicsChanged = true;
}

Canvas* Canvas::ParentCanvas() const {
    const Transform* up = transform()->parent();
    return up ? up->gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

void Canvas::OnDisable() {
    if (!Unlist()) return;
    if (Canvas* outer = ParentCanvas()) outer->SetStructureDirty();
}

bool Canvas::Unlist() {
    auto& c = C();
    auto it = std::find(c.enabled.begin(), c.enabled.end(), this);
    if (it == c.enabled.end()) return false;
    c.enabled.erase(it);
    c.orderDirty = true;
    return true;
}

const std::vector<Canvas*>& Canvas::canvasesInOrder() {
    auto& c = C();
    if (c.orderDirty) {
        c.ordered = c.enabled;
        std::stable_sort(c.ordered.begin(), c.ordered.end(), [](const Canvas* a, const Canvas* b) {
            return a->m_SortingOrder < b->m_SortingOrder;
        });
        c.orderDirty = false;
    }
    return c.ordered;
}

void Canvas::ForceUpdateCanvases() {
    // Size callbacks may enable, disable or destroy canvases: walk a snapshot of handles. The
    // outermost call reuses one list, so a steady frame allocates nothing.
    auto& c = C();
    std::vector<Ref<Canvas>> nested;
    std::vector<Ref<Canvas>>& canvases = c.forcing ? nested : c.snapshot;
    const bool outermost = !c.forcing;
    c.forcing = true;
    canvases.assign(canvasesInOrder().begin(), canvasesInOrder().end());
    for (const Ref<Canvas>& canvas : canvases)
        if (Canvas* live = canvas.Get(); live && live->IsLive()) live->UpdateLayout();
    if (outermost) c.forcing = false;
}

void Canvas::UpdateLayout() {
    // Asked again from one of its own size callbacks: the update under way runs the next pass.
    if (m_inLayout) return;
    int x = 0, y = 0, w = RenderWorld::width(), h = RenderWorld::height();
    if (m_RenderMode == CanvasRenderMode::ScreenSpaceCamera && m_Camera) {
        const Rect r = m_Camera->pixelRect();
        x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        w = std::max(static_cast<int>(r.width), 1), h = std::max(static_cast<int>(r.height), 1);
    }
    float scale = 1.0f;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsLive())
        scale = scaler->ScaleFor(static_cast<float>(w), static_cast<float>(h));
    if (x != m_pixelX || y != m_pixelY || w != m_pixelWidth || h != m_pixelHeight || scale != m_scaleFactor) {
        m_pixelX = x, m_pixelY = y, m_pixelWidth = w, m_pixelHeight = h, m_scaleFactor = scale;
        SetLayoutDirty();
    }
    // A size callback (a wrapped text whose width changed asks its group again) can mark the layout
    // anew; a few passes settle it within the frame.
    // A callback may destroy this canvas; then nothing of it is touched again.
    const Ref<Canvas> self = this;
    m_inLayout = true;
    for (int pass = 0; pass < MAX_PASSES && m_layoutDirty; ++pass) {
        LayoutPass(x, y, w, h, scale);
        if (!self) return;
    }
    m_inLayout = false;
}

void Canvas::LayoutPass(int x, int y, int w, int h, float scale) {
    RectTransform* root = GetComponent<RectTransform>();
    if (!root) root = gameObject()->AddComponent<RectTransform>();

    // The root covers the area: its rect is the area in UI units, its transform maps them to pixels.
    root->SetAnchorMin({0, 0});
    root->SetAnchorMax({1, 1});
    root->SetSizeDelta({0, 0});
    root->SetAnchoredPosition({0, 0});
    const Rect before = root->rect();
    root->Layout(Rect(0, 0, static_cast<float>(w) / scale, static_cast<float>(h) / scale), false);
    // Set only when it moved: a new pose makes every world pose below it be worked out again.
    Transform* t = transform();
    if (const Vector3 s{scale, scale, 1}; t->localScale() != s) t->SetLocalScale(s);
    const Vector3 p = t->localPosition();
    const Vector3 place{static_cast<float>(x) + static_cast<float>(w) * root->pivot().x,
                        static_cast<float>(y) + static_cast<float>(h) * root->pivot().y, p.z};
    if (place != p) t->SetLocalPosition(place);
    auto& c = C();
    c.resized.clear();
    const Rect after = root->rect();
    if (after.width != before.width || after.height != before.height) c.resized.push_back(root);
    LayoutGroup::BeginLayoutWalk();
    LayoutTree(*root, after.width != before.width || after.height != before.height);
    LayoutGroup::EndLayoutWalk();
    m_layoutDirty = false;
    m_geometryDirty = true;
    ++m_layoutPasses;

    // Told after the walk, so a callback that changes layout only marks it for the next pass. A
    // callback may destroy anything or lay out other canvases (which reuse the shared lists), so
    // the calls go through handles taken first.
    if (c.resized.empty()) return;
    std::vector<Ref<Behaviour>> told;
    for (const Ref<RectTransform>& resized : c.resized) {
        RectTransform* rt = resized.Get();
        if (!rt) continue;
        c.scratch.clear();
        rt->gameObject()->GetComponents<Behaviour>(c.scratch);
        told.insert(told.end(), c.scratch.begin(), c.scratch.end());
    }
    c.resized.clear();
    for (const Ref<Behaviour>& target : told)
        if (Behaviour* b = target.Get(); b && b->IsLive()) b->OnRectTransformDimensionsChange();
}

void Canvas::LayoutTree(RectTransform& node, bool sizeChanged) {
    // The group's places change with its own size or its children; a clean group keeps them.
    const bool arrange = sizeChanged || node.childrenDirty();
    const bool down = node.descendantDirty();
    node.ClearLayoutFlags();
    std::vector<Ref<RectTransform>>& marked = node.markedChildren();
    if (arrange)
        if (auto* group = node.GetComponent<LayoutGroup>(); group && group->IsLive())
            group->ArrangeChildren(node);
    Transform* t = node.transform();
    if (arrange) {
        // Any child may have moved or changed size.
        for (int i = 0; i < t->childCount(); ++i)
            if (RectTransform* child = t->GetChild(i)->GetComponent<RectTransform>())
                LayoutChild(node, *child, sizeChanged);
    } else if (down) {
        // Only passing through: the children marked since the last walk, still here.
        for (size_t i = 0; i < marked.size(); ++i)
            if (RectTransform* child = marked[i].Get(); child && child->transform()->parent() == t)
                LayoutChild(node, *child, false);
    }
    marked.clear();
}

void Canvas::LayoutChild(RectTransform& node, RectTransform& child, bool sizeChanged) {
    if (!sizeChanged && !child.dirty() && !child.childrenDirty() && !child.descendantDirty()) return;
    // A nested canvas lays itself out over its own area.
    if (auto* nested = child.GetComponent<Canvas>(); nested && nested->IsLive()) return;
    const Rect parentRect = node.rect();
    bool changed = false;
    if (auto* fitter = child.GetComponent<ContentSizeFitter>(); fitter && fitter->IsLive())
        fitter->Fit(child, parentRect);
    if (sizeChanged || child.dirty()) {
        const Rect before = child.rect();
        child.Layout(parentRect);
        const Rect after = child.rect();
        changed = after.width != before.width || after.height != before.height;
        if (changed) C().resized.push_back(&child);
    }
    LayoutTree(child, changed);
}

}  // namespace engine
