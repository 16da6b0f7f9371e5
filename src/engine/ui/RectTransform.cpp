#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
    type.Base<Component>();
    type.Field("m_AnchorMin", &RectTransform::m_AnchorMin);
    type.Field("m_AnchorMax", &RectTransform::m_AnchorMax);
    type.Field("m_AnchoredPosition", &RectTransform::m_AnchoredPosition);
    type.Field("m_SizeDelta", &RectTransform::m_SizeDelta);
    type.Field("m_Pivot", &RectTransform::m_Pivot);
    type.AfterLoad(&RectTransform::Validate);
}

namespace {

bool Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// One value that is not a number would spread through every sibling a layout group places.
bool RectTransform::Usable(const Vector2& v, const char* what) const {
    if (Finite(v)) return true;
    Debug::LogError(std::string("RectTransform ") + what + " of \"" + gameObject()->name +
                    "\" is not a number; kept as it was");
    return false;
}

void RectTransform::Validate() {
    // A fresh object supplies the fallback values. Each vector is replaced whole, so a bad x also
    // resets its y.
    const RectTransform defaults;
    if (!Finite(m_AnchorMin)) m_AnchorMin = defaults.m_AnchorMin;
    if (!Finite(m_AnchorMax)) m_AnchorMax = defaults.m_AnchorMax;
    if (!Finite(m_AnchoredPosition)) m_AnchoredPosition = defaults.m_AnchoredPosition;
    if (!Finite(m_SizeDelta)) m_SizeDelta = defaults.m_SizeDelta;
    if (!Finite(m_Pivot)) m_Pivot = defaults.m_Pivot;
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    if (!Usable(v, "anchorMin") || m_AnchorMin == v) return;
    m_AnchorMin = v;
    SetDirty();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    if (!Usable(v, "anchorMax") || m_AnchorMax == v) return;
    m_AnchorMax = v;
    SetDirty();
}
void RectTransform::SetPivot(const Vector2& v) {
    if (!Usable(v, "pivot") || m_Pivot == v) return;
    m_Pivot = v;
    SetDirty();
    // The rect moves around the pivot even where its size stays: what the graphic covers changes.
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    if (!Usable(v, "sizeDelta") || m_SizeDelta == v) return;
    m_SizeDelta = v;
    SetDirty();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    if (!Usable(v, "anchoredPosition") || m_AnchoredPosition == v) return;
    m_AnchoredPosition = v;
    SetDirty();
}

// With parent size P: the anchor corners sit at anchorMin*P and anchorMax*P; the element's lower left
// is anchorMin*P + offsetMin, so offsetMin = anchoredPosition - sizeDelta*pivot.
Vector2 RectTransform::offsetMin() const {
    return {m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
            m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y};
}
Vector2 RectTransform::offsetMax() const {
    return {m_AnchoredPosition.x + m_SizeDelta.x * (1 - m_Pivot.x),
            m_AnchoredPosition.y + m_SizeDelta.y * (1 - m_Pivot.y)};
}
void RectTransform::SetOffsetMin(const Vector2& v) {
    if (!Usable(v, "offsetMin")) return;
    // The opposite edge is read first and held still. With position 10, size 100 and pivot 0.5 the
    // edges are -40 and 60; setting the minimum to 0 gives size 60 and position 30, so the maximum
    // stays 60.
    const Vector2 max = offsetMax();
    const Vector2 size{max.x - v.x, max.y - v.y};
    SetSizeAndPosition(size, {v.x + size.x * m_Pivot.x, v.y + size.y * m_Pivot.y}, "offsetMin");
}
void RectTransform::SetOffsetMax(const Vector2& v) {
    if (!Usable(v, "offsetMax")) return;
    const Vector2 min = offsetMin();
    const Vector2 size{v.x - min.x, v.y - min.y};
    SetSizeAndPosition(size, {min.x + size.x * m_Pivot.x, min.y + size.y * m_Pivot.y}, "offsetMax");
}

void RectTransform::SetSizeAndPosition(const Vector2& size, const Vector2& position, const char* what) {
    // Huge offsets can overflow into a size or position that is no number.
    if (!Usable(size, what) || !Usable(position, what)) return;
    // Both values are checked before either is stored, so a refusal never leaves a new size with
    // an old position.
    m_SizeDelta = size;
    m_AnchoredPosition = position;
    SetDirty();
}

// Order is lower left, upper left, upper right, lower right, in the element's own axes.
void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Transform* t = transform();
    const Rect r = m_rect;
    corners[0] = t->TransformPoint({r.xMin(), r.yMin(), 0});
    corners[1] = t->TransformPoint({r.xMin(), r.yMax(), 0});
    corners[2] = t->TransformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = t->TransformPoint({r.xMax(), r.yMin(), 0});
}

Canvas* RectTransform::canvas() const {
    Canvas* c = m_canvas.Get();
    // The remembered canvas holds only while this object is still beneath it; after a move
    // elsewhere the parents are searched again. The result is null outside a canvas.
    if (c && gameObject()->transform()->IsChildOf(c->transform())) return c;
    c = GetComponentInParent<Canvas>();
    m_canvas = c;
    return c;
}

void RectTransform::SetDirty() {
    m_dirty = true;
    Canvas* c = canvas();
    if (!c) return;
    c->SetLayoutDirty();
    MarkAbove(*c);
}

void RectTransform::SetChildrenDirty() {
    m_childrenDirty = true;
    Canvas* c = canvas();
    if (!c) return;
    c->SetLayoutDirty();
    MarkAbove(*c);
}

namespace {

bool HasLive(const GameObject* o, bool group) {
    if (group) {
        auto* g = o->GetComponent<LayoutGroup>();
        return g && g->IsLive();
    }
    auto* f = o->GetComponent<ContentSizeFitter>();
    return f && f->IsLive();
}

}  // namespace

void RectTransform::MarkAbove(Canvas& canvas) {
    // Inside the walk a group or fitter writes only this element or its children, which the walk
    // lays out next: nothing above needs marking.
    if (LayoutGroup::inLayoutWalk()) return;
    const Transform* root = canvas.transform();
    const Transform* t = transform();
    RectTransform* current = this;
    bool groupsAbove = true;  // the groups above still feel this change
    while (t != root) {
        const Transform* up = t->parent();
        if (!up) return;
        RectTransform* parent = up->GetComponent<RectTransform>();
        if (!parent) return;
        if (!current->m_listed) {
            current->m_listed = true;
            parent->m_markedChildren.emplace_back(current);
        }
        if (groupsAbove) {
            const GameObject* o = up->gameObject();
            if (HasLive(o, true)) {
                parent->m_childrenDirty = true;
                // The group's own size follows its children only through a fitter or a group above.
                const Transform* above = up->parent();
                groupsAbove =
                    HasLive(o, false) || (above && up != root && HasLive(above->gameObject(), true));
            } else {
                groupsAbove = false;
            }
        }
        if (parent->m_descendantDirty && !groupsAbove) return;
        parent->m_descendantDirty = true;
        t = up;
        current = parent;
    }
}

void RectTransform::Activated() {
    SetDirty();
    if (Canvas* c = canvas()) c->SetStructureDirty();
}

void RectTransform::HandleChildrenChanged() {
    // A child joined or left: the layout of this subtree (a layout group's cells) changes, and what
    // the canvas draws.
    SetDirty();
    SetChildrenDirty();
    if (Canvas* c = canvas()) c->SetStructureDirty();
}

void RectTransform::Layout(const Rect& parent, bool place) {
    const float minX = parent.xMin() + parent.width * m_AnchorMin.x;
    const float minY = parent.yMin() + parent.height * m_AnchorMin.y;
    const float maxX = parent.xMin() + parent.width * m_AnchorMax.x;
    const float maxY = parent.yMin() + parent.height * m_AnchorMax.y;
    float w = maxX - minX + m_SizeDelta.x;
    float h = maxY - minY + m_SizeDelta.y;
    float px = minX + (maxX - minX) * m_Pivot.x + m_AnchoredPosition.x;
    float py = minY + (maxY - minY) * m_Pivot.y + m_AnchoredPosition.y;
    // Finite values can still overflow together (huge sizes summed by a group): such an element
    // collapses onto its parent's origin rather than handing infinities down the tree.
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(px) || !std::isfinite(py) ||
        !std::isfinite(w * m_Pivot.x) || !std::isfinite(h * m_Pivot.y)) {
        if (!m_overflowed)
            Debug::LogError("RectTransform \"" + gameObject()->name +
                            "\" is too large to lay out; it is laid out empty");
        m_overflowed = true;
        w = h = px = py = 0;
    } else {
        m_overflowed = false;
    }
    m_rect = Rect(-w * m_Pivot.x, -h * m_Pivot.y, w, h);
    Transform* t = transform();
    const Vector3 old = t->localPosition();
    if (place && (old.x != px || old.y != py)) t->SetLocalPosition({px, py, old.z});
    m_dirty = false;
    ++m_layoutCount;
}

}  // namespace engine
