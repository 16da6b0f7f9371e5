/*
 * Maps pointer positions to a value of 0..1, and that value to the handle's anchors. Presses and
 * drags go through TrackFraction and MoveTo into SetValue, which moves the handle before it
 * notifies listeners. SetValueWithoutNotify leaves out the event, for an owner that mirrors its
 * own state into the bar. A press sets m_grab, which the drags that follow depend on.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
float Clamp01(float v) {
    // std::clamp would pass NaN through; NaN and both infinities become 0.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void Scrollbar::Describe(TypeBuilder<Scrollbar>& type) {
    type.Base<Selectable>();
    type.Enum<ScrollbarDirection>({{"LeftToRight", ScrollbarDirection::LeftToRight},
                                   {"RightToLeft", ScrollbarDirection::RightToLeft},
                                   {"BottomToTop", ScrollbarDirection::BottomToTop},
                                   {"TopToBottom", ScrollbarDirection::TopToBottom}});
    type.Field("m_HandleRect", &Scrollbar::m_HandleRect);
    type.Field("m_Direction", &Scrollbar::m_Direction);
    type.Field("m_Value", &Scrollbar::m_Value);
    type.Field("m_Size", &Scrollbar::m_Size);
    type.Field("m_OnValueChanged", &Scrollbar::m_OnValueChanged);
    type.AfterLoad(&Scrollbar::Validate);
    type.Method("SetValue", &Scrollbar::SetValue);
}

void Scrollbar::Validate() {
    m_Value = Clamp01(m_Value);
    m_Size = Clamp01(m_Size);
}

void Scrollbar::SetValue(float value) {
    value = Clamp01(value);
    // Stopping on an equal value also ends loops between a bar and a listener that sets it back.
    if (value == m_Value) return;
    m_Value = value;
    UpdateVisuals();
    m_OnValueChanged.Invoke(m_Value);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    m_Value = Clamp01(value);
    UpdateVisuals();
}

void Scrollbar::SetSize(float size) {
    m_Size = Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetDirection(ScrollbarDirection direction) {
    m_Direction = direction;
    UpdateVisuals();
}

RectTransform* Scrollbar::handleRect() const {
    return m_HandleRect.Get();
}

void Scrollbar::SetHandleRect(RectTransform* handle) {
    m_HandleRect = handle;
    UpdateVisuals();
}

bool Scrollbar::Horizontal() const {
    return m_Direction == ScrollbarDirection::LeftToRight || m_Direction == ScrollbarDirection::RightToLeft;
}

bool Scrollbar::Reversed() const {
    return m_Direction == ScrollbarDirection::RightToLeft || m_Direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// The handle spans its anchors along the track; its parent is the track.
void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect();
    if (!handle) return;
    // The handle travels over the part of the track it leaves free. Value 0.25 with size 0.2 spans
    // 0.2..0.4, or 0.6..0.8 when reversed.
    float lo = m_Value * (1.0f - m_Size);
    float hi = lo + m_Size;
    if (Reversed()) lo = 1.0f - hi, hi = lo + m_Size;
    Vector2 min{0, 0}, max{1, 1};
    if (Horizontal())
        min.x = lo, max.x = hi;
    else
        min.y = lo, max.y = hi;
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
}

float Scrollbar::TrackFraction(const Vector2& position) const {
    RectTransform* handle = handleRect();
    Transform* track = handle ? handle->transform()->parent() : nullptr;
    auto* rt = track ? track->GetComponent<RectTransform>() : nullptr;
    if (!rt) return 0;
    Vector3 c[4];
    rt->GetWorldCorners(c);
    const float lo = Horizontal() ? c[0].x : c[0].y;
    const float hi = Horizontal() ? c[2].x : c[2].y;
    // A track with no length would divide by zero.
    if (hi - lo <= 0) return 0;
    const float f = ((Horizontal() ? position.x : position.y) - lo) / (hi - lo);
    // Measured in the direction of growing value, so callers need no reversed case. A pointer off
    // the track gives less than 0 or more than 1; SetValue clamps what comes of it.
    return Reversed() ? 1.0f - f : f;
}

void Scrollbar::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    // Pressed on the handle, it keeps its grip; pressed on the track, the handle jumps there.
    const float f = TrackFraction(data.position);
    const float start = m_Value * (1.0f - m_Size);
    // With the handle at 0.2..0.4, a press at 0.35 stores 0.05, and later moves subtract it so the
    // handle does not jump.
    m_grab = f >= start && f <= start + m_Size ? f - (start + m_Size * 0.5f) : 0.0f;
    if (m_grab == 0.0f) MoveTo(data.position);
}

void Scrollbar::OnBeginDrag(const PointerEventData& data) {
    if (IsInteractable()) MoveTo(data.position);
}

void Scrollbar::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) MoveTo(data.position);
}

void Scrollbar::MoveTo(const Vector2& position) {
    // A handle filling the track has nowhere to go, and the division below would be by zero.
    if (m_Size >= 1.0f) return;
    const float centre = TrackFraction(position) - m_grab;
    SetValue((centre - m_Size * 0.5f) / (1.0f - m_Size));
}

}  // namespace engine
