#include "engine/ui/RectTransform.h"

#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
    type.Base<Component>();
    type.Field("m_AnchorMin", &RectTransform::m_AnchorMin);
    type.Field("m_AnchorMax", &RectTransform::m_AnchorMax);
    type.Field("m_AnchoredPosition", &RectTransform::m_AnchoredPosition);
    type.Field("m_SizeDelta", &RectTransform::m_SizeDelta);
    type.Field("m_Pivot", &RectTransform::m_Pivot);
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    if (m_AnchorMin == v) return;
    m_AnchorMin = v;
    SetDirty();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    if (m_AnchorMax == v) return;
    m_AnchorMax = v;
    SetDirty();
}
void RectTransform::SetPivot(const Vector2& v) {
    if (m_Pivot == v) return;
    m_Pivot = v;
    SetDirty();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    if (m_SizeDelta == v) return;
    m_SizeDelta = v;
    SetDirty();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    if (m_AnchoredPosition == v) return;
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
    const Vector2 max = offsetMax();
    m_SizeDelta = {max.x - v.x, max.y - v.y};
    m_AnchoredPosition = {v.x + m_SizeDelta.x * m_Pivot.x, v.y + m_SizeDelta.y * m_Pivot.y};
    SetDirty();
}
void RectTransform::SetOffsetMax(const Vector2& v) {
    const Vector2 min = offsetMin();
    m_SizeDelta = {v.x - min.x, v.y - min.y};
    m_AnchoredPosition = {min.x + m_SizeDelta.x * m_Pivot.x, min.y + m_SizeDelta.y * m_Pivot.y};
    SetDirty();
}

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
    if (c && gameObject()->transform()->IsChildOf(c->transform())) return c;
    c = GetComponentInParent<Canvas>();
    m_canvas = c;
    return c;
}

void RectTransform::SetDirty() {
    m_dirty = true;
    if (Canvas* c = canvas()) c->SetLayoutDirty();
}

void RectTransform::HandleChildrenChanged() {
    // A child joined or left: the layout of this subtree (a layout group's cells) changes.
    SetDirty();
}

void RectTransform::Layout(const Rect& parent) {
    const float minX = parent.xMin() + parent.width * m_AnchorMin.x;
    const float minY = parent.yMin() + parent.height * m_AnchorMin.y;
    const float maxX = parent.xMin() + parent.width * m_AnchorMax.x;
    const float maxY = parent.yMin() + parent.height * m_AnchorMax.y;
    const float w = maxX - minX + m_SizeDelta.x;
    const float h = maxY - minY + m_SizeDelta.y;
    const float px = minX + (maxX - minX) * m_Pivot.x + m_AnchoredPosition.x;
    const float py = minY + (maxY - minY) * m_Pivot.y + m_AnchoredPosition.y;
    m_rect = Rect(-w * m_Pivot.x, -h * m_Pivot.y, w, h);
    Transform* t = transform();
    const Vector3 old = t->localPosition();
    if (old.x != px || old.y != py) t->SetLocalPosition({px, py, old.z});
    m_dirty = false;
}

}  // namespace engine
