/*
 * Moves a content rect behind a viewport in answer to drags, the wheel, scrollbars and code, and
 * lets it glide or spring back afterwards. The input handlers and LateUpdate work out a new
 * anchored position, use CalculateOffset to find how far it lies past an edge, and hand it to
 * SetContentPosition, which lays the canvas out again so that later bounds are current.
 * UpdateScrollbars then copies the place to the bars and raises the change event. While dragging,
 * LateUpdate gathers a smoothed speed in m_velocity, and after the release it spends it. Bounds
 * come from world corners, so Ready has to succeed before they are read.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

namespace {

// Returns a reference, so the per-axis loops can write through it: 0 is x, any other value is y.
float& Axis(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far elastic content follows a pull past its edge: less and less, never more than the view.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // A pull of 100 in a view of 200 gives 1 - 1/1.275 = 0.216 of the view, so the content follows
    // by about 43. The sign of the pull is kept.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards the target, reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // An elasticity of 0 is allowed, so this floor keeps omega from dividing by zero; the spring
    // then arrives almost at once.
    smoothTime = std::max(0.0001f, smoothTime);
    // A velocity or step that is no number would carry NaN into the content's place for good.
    if (!std::isfinite(velocity)) velocity = 0;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    if (!std::isfinite(result) || !std::isfinite(velocity)) {
        velocity = 0;
        return target;
    }
    // True when the step passed the target: going from 0 to 10 and landing on 10.5 gives 10 and no
    // speed. It also holds when the spring started on the target and did not rise above it.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

}  // namespace

void ScrollRect::Describe(TypeBuilder<ScrollRect>& type) {
    type.Base<Behaviour>();
    type.Enum<ScrollMovementType>({{"Unrestricted", ScrollMovementType::Unrestricted},
                                   {"Elastic", ScrollMovementType::Elastic},
                                   {"Clamped", ScrollMovementType::Clamped}});
    type.Field("m_Content", &ScrollRect::m_Content);
    type.Field("m_Viewport", &ScrollRect::m_Viewport);
    type.Field("m_Horizontal", &ScrollRect::m_Horizontal);
    type.Field("m_Vertical", &ScrollRect::m_Vertical);
    type.Field("m_MovementType", &ScrollRect::m_MovementType);
    type.Field("m_Elasticity", &ScrollRect::m_Elasticity);
    type.Field("m_Inertia", &ScrollRect::m_Inertia);
    type.Field("m_DecelerationRate", &ScrollRect::m_DecelerationRate);
    type.Field("m_ScrollSensitivity", &ScrollRect::m_ScrollSensitivity);
    type.Field("m_HorizontalScrollbar", &ScrollRect::m_HorizontalScrollbar);
    type.Field("m_VerticalScrollbar", &ScrollRect::m_VerticalScrollbar);
    type.Field("m_OnValueChanged", &ScrollRect::m_OnValueChanged);
    // Loading writes the fields directly and so bypasses the checks in the setters; Validate
    // applies them afterwards.
    type.AfterLoad(&ScrollRect::Validate);
}

void ScrollRect::Validate() {
    if (!std::isfinite(m_Elasticity) || m_Elasticity < 0) m_Elasticity = 0.1f;
    if (!std::isfinite(m_ScrollSensitivity)) m_ScrollSensitivity = 1.0f;
    // Above 1 a fling would speed up for ever.
    if (!std::isfinite(m_DecelerationRate)) m_DecelerationRate = 0.135f;
    // The clamp comes after the finite check because a NaN would pass through it unchanged.
    m_DecelerationRate = std::clamp(m_DecelerationRate, 0.0f, 1.0f);
}

RectTransform* ScrollRect::content() const {
    return m_Content.Get();
}
void ScrollRect::SetContent(RectTransform* content) {
    m_Content = content;
}
// Without a viewport of its own the scroll rect's own rectangle serves as the view; null when
// there is neither.
RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = m_Viewport.Get()) return v;
    return GetComponent<RectTransform>();
}
void ScrollRect::SetViewport(RectTransform* viewport) {
    m_Viewport = viewport;
}
void ScrollRect::SetElasticity(float seconds) {
    if (std::isfinite(seconds) && seconds >= 0) m_Elasticity = seconds;
}
void ScrollRect::SetInertia(bool v) {
    m_Inertia = v;
    // During a drag the speed is left alone; LateUpdate stops adding to it and drops it after the
    // release.
    if (!v && !m_dragging) m_velocity = {};
}
void ScrollRect::SetDecelerationRate(float rate) {
    if (std::isfinite(rate)) m_DecelerationRate = std::clamp(rate, 0.0f, 1.0f);
}
void ScrollRect::SetScrollSensitivity(float v) {
    if (std::isfinite(v)) m_ScrollSensitivity = v;
}
Scrollbar* ScrollRect::horizontalScrollbar() const {
    return m_HorizontalScrollbar.Get();
}
Scrollbar* ScrollRect::verticalScrollbar() const {
    return m_VerticalScrollbar.Get();
}
void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    // The old bar must lose its listener before the reference changes, or it would go on moving
    // this content. Listen works on both bars, so both are removed and, if live, both added back;
    // otherwise OnEnable adds them.
    Listen(false);
    m_HorizontalScrollbar = bar;
    if (IsLive()) Listen(true);
}
void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    Listen(false);
    m_VerticalScrollbar = bar;
    if (IsLive()) Listen(true);
}

void ScrollRect::Listen(bool on) {
    auto h = Delegate<void(float)>::Bind<&ScrollRect::OnHorizontalScrollbar>(this);
    auto v = Delegate<void(float)>::Bind<&ScrollRect::OnVerticalScrollbar>(this);
    if (Scrollbar* bar = horizontalScrollbar())
        on ? bar->onValueChanged().AddListener(h) : bar->onValueChanged().RemoveListener(h);
    if (Scrollbar* bar = verticalScrollbar())
        on ? bar->onValueChanged().AddListener(v) : bar->onValueChanged().RemoveListener(v);
}

void ScrollRect::OnEnable() {
    Listen(true);
}

// Forgetting the drag makes OnDrag ignore further moves until a new OnBeginDrag, and clearing the
// speed keeps an old glide from resuming on enable.
void ScrollRect::OnDisable() {
    Listen(false);
    m_dragging = false;
    m_velocity = {};
}

// Rects must be laid out before their corners are read.
bool ScrollRect::Ready() {
    RectTransform* c = content();
    RectTransform* v = viewport();
    // ViewBounds, ContentBounds and WorldPerUnit use these pointers unchecked, so callers stop
    // when this returns false.
    if (!c || !v) return false;
    if (Canvas* canvas = v->canvas()) canvas->UpdateLayout();
    return true;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Vector3 c[4];
    viewport()->GetWorldCorners(c);
    // Corners 0 and 2 are the lower left and upper right, which span the box as long as the rect
    // is not rotated.
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    Vector3 c[4];
    content()->GetWorldCorners(c);
    return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

// World units per anchored unit of the content.
Vector2 ScrollRect::WorldPerUnit() const {
    Transform* parent = content()->transform()->parent();
    const Vector3 s = parent ? parent->lossyScale() : Vector3::one();
    // Callers divide by this, so a scale of zero counts as 1.
    return {s.x != 0 ? s.x : 1.0f, s.y != 0 ? s.y : 1.0f};
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (m_MovementType == ScrollMovementType::Unrestricted) return offset;
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const Vector2 unit = WorldPerUnit();
    const Vector2 pivot = this->content()->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? m_Horizontal : m_Vertical)) continue;
        float lo = Axis(content.min, axis) + Axis(delta, axis) * Axis(unit, axis);
        float hi = Axis(content.max, axis) + Axis(delta, axis) * Axis(unit, axis);
        const float viewLo = Axis(view.min, axis), viewHi = Axis(view.max, axis);
        // Content smaller than the view sits in it by its pivot.
        const float extra = (viewHi - viewLo) - (hi - lo);
        // The range is widened to exactly the view's size, so one position gives no offset.
        // Content 40 long in a view of 100 has 60 extra: pivot 0.5 centres it, pivot 1 holds it at
        // the top or right.
        if (extra > 0) lo -= extra * Axis(pivot, axis), hi += extra * (1.0f - Axis(pivot, axis));
        float o = 0;
        if (lo > viewLo)
            o = viewLo - lo;
        else if (hi < viewHi)
            o = viewHi - hi;
        Axis(offset, axis) = o / Axis(unit, axis);
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content();
    const Vector2 now = c->anchoredPosition();
    // An axis that is switched off keeps its place, whatever the caller computed for it.
    if (!m_Horizontal) position.x = now.x;
    if (!m_Vertical) position.y = now.y;
    if (position == now) return;
    c->SetAnchoredPosition(position);
    if (Canvas* canvas = c->canvas()) canvas->UpdateLayout();
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (!Ready()) return;
    m_dragging = true;
    m_velocity = {};
    m_pointerStart = data.position;
    m_contentStart = content()->anchoredPosition();
    // Starting from the present place keeps the first LateUpdate of the drag from measuring
    // earlier movement as speed.
    m_previousPosition = m_contentStart;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!m_dragging || !Ready()) return;
    const Vector2 unit = WorldPerUnit();
    const Vector2 moved = data.position - m_pointerStart;
    // Measured from the start of the drag rather than added up event by event, so the content
    // stays matched to the pointer after being held at an edge. At a scale of 2, 50 pixels of
    // pointer travel are 25 units.
    Vector2 position = m_contentStart + Vector2{moved.x / unit.x, moved.y / unit.y};
    const Vector2 offset = CalculateOffset(position - content()->anchoredPosition());
    position += offset;
    if (m_MovementType == ScrollMovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis) {
            const float o = Axis(offset, axis);
            if (o == 0) continue;
            const float viewSize = (Axis(view.max, axis) - Axis(view.min, axis)) / Axis(unit, axis);
            // The offset has already put the content on the edge; this lets part of the pull back
            // in. An offset of -100 in a view of 200 leaves the content about 43 past the edge.
            Axis(position, axis) -= RubberDelta(o, viewSize);
        }
    }
    SetContentPosition(position);
    UpdateScrollbars();
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::OnScroll(const PointerEventData& data) {
    if (!Ready()) return;
    Vector2 delta = data.scrollDelta;
    // The wheel turned away from the user shows what is above: the content moves down.
    delta.y = -delta.y;
    // With one axis enabled, the stronger of the wheel's two directions drives it, so a sideways
    // wheel still scrolls a vertical list.
    if (m_Vertical && !m_Horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content()->anchoredPosition() + delta * m_ScrollSensitivity;
    // Elastic content may go past the edge here; LateUpdate springs it back.
    if (m_MovementType == ScrollMovementType::Clamped)
        position += CalculateOffset(position - content()->anchoredPosition());
    SetContentPosition(position);
    UpdateScrollbars();
}

void ScrollRect::LateUpdate() {
    if (!Ready()) return;
    float dt = Time::unscaledDeltaTime();
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const Vector2 offset = CalculateOffset({});
    // Nothing moves by itself during a drag, and content at rest within its bounds skips the work.
    if (!m_dragging && (offset != Vector2{} || m_velocity != Vector2{})) {
        const Vector2 before = content()->anchoredPosition();
        Vector2 position = before;
        for (int axis = 0; axis < 2; ++axis) {
            float& p = Axis(position, axis);
            float& v = Axis(m_velocity, axis);
            if (!std::isfinite(v)) v = 0;
            if (m_MovementType == ScrollMovementType::Elastic && Axis(offset, axis) != 0) {
                // Past an edge the spring pulls it back, starting from the speed it had.
                const float target = p + Axis(offset, axis);
                p = SmoothDamp(p, target, v, m_Elasticity, dt);
                // Ends the spring's long tail, so the content comes to rest exactly on the edge.
                if (std::fabs(target - p) < 0.01f) p = target, v = 0;
            } else if (m_MovementType == ScrollMovementType::Clamped && Axis(offset, axis) != 0) {
                // Clamped content that grew or shrank is put back at once.
                p += Axis(offset, axis);
                v = 0;
            } else if (m_Inertia && v != 0) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.135, 1000 units per second become 135.
                v *= std::pow(m_DecelerationRate, dt);
                // The decay alone only approaches zero, so a glide slower than one unit per second
                // is stopped.
                if (std::fabs(v) < 1.0f) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (m_MovementType == ScrollMovementType::Clamped) {
            // A glide stops at the edge.
            const Vector2 back = CalculateOffset(position - before);
            // The corners still show the content at `before`, hence the difference passed above.
            // Only the axis that hit an edge loses its speed; the other glides on.
            for (int axis = 0; axis < 2; ++axis)
                if (Axis(back, axis) != 0)
                    Axis(position, axis) += Axis(back, axis), Axis(m_velocity, axis) = 0;
        }
        SetContentPosition(position);
    }
    if (m_dragging && m_Inertia && dt > 0) {
        // The speed of the drag, smoothed over about a tenth of a second: what a release leaves.
        const Vector2 moved = content()->anchoredPosition() - m_previousPosition;
        // At a step of 0.02 s a fifth of the new speed is taken, and from 0.1 s on all of it; the
        // cap prevents overshooting.
        const float k = std::min(dt * 10.0f, 1.0f);
        m_velocity = m_velocity + (moved / dt - m_velocity) * k;
        if (!std::isfinite(m_velocity.x) || !std::isfinite(m_velocity.y)) m_velocity = {};
    }
    m_previousPosition = content()->anchoredPosition();
    UpdateScrollbars();
}

Vector2 ScrollRect::normalizedPosition() {
    Vector2 result;
    if (!Ready()) return result;
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = (Axis(content.max, axis) - Axis(content.min, axis)) -
                             (Axis(view.max, axis) - Axis(view.min, axis));
        const float shown = Axis(view.min, axis) - Axis(content.min, axis);
        // 0 shows the low edge and 1 the high one: content -50..250 in a view 0..100 hides 200,
        // and 50 / 200 gives 0.25. Content that fits has nothing to divide by and reports 0 or 1.
        Axis(result, axis) = hidden > 0 ? shown / hidden : (shown > 0 ? 1.0f : 0.0f);
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
    // Each axis updates the bars by itself, so a change on both can raise the event twice.
    SetNormalized(0, position.x);
    SetNormalized(1, position.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(0, value);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(1, value);
}

void ScrollRect::SetNormalized(int axis, float value) {
    if (!std::isfinite(value) || !Ready()) return;
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const float hidden =
        (Axis(content.max, axis) - Axis(content.min, axis)) - (Axis(view.max, axis) - Axis(view.min, axis));
    // The reverse of normalizedPosition: 0.25 with 200 hidden puts the content's low edge 50 below
    // the view's. The value is not clamped, so one outside 0..1 goes past the edge.
    const float wantMin = Axis(view.min, axis) - value * std::max(hidden, 0.0f);
    const float shift = (wantMin - Axis(content.min, axis)) / Axis(WorldPerUnit(), axis);
    // A place set by code or a scrollbar ends a glide along that axis.
    Axis(m_velocity, axis) = 0;
    Vector2 position = this->content()->anchoredPosition();
    Axis(position, axis) += shift;
    // The axis may be switched off for dragging; a set position still applies.
    RectTransform* c = this->content();
    if (position != c->anchoredPosition()) {
        c->SetAnchoredPosition(position);
        if (Canvas* canvas = c->canvas()) canvas->UpdateLayout();
    }
    UpdateScrollbars();
}

void ScrollRect::UpdateScrollbars() {
    if (m_updatingBars) return;
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const Vector2 normalized = normalizedPosition();
    // While this is set, a change reported by a bar is ignored; otherwise writing to the bars
    // could move the content again.
    m_updatingBars = true;
    Scrollbar* bars[2] = {horizontalScrollbar(), verticalScrollbar()};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[axis];
        if (!bar) continue;
        const float contentSize = Axis(content.max, axis) - Axis(content.min, axis);
        const float viewSize = Axis(view.max, axis) - Axis(view.min, axis);
        // The handle covers the visible share: a view of 100 over content of 400 gives 0.25.
        bar->SetSize(contentSize > 0 ? std::clamp(viewSize / contentSize, 0.0f, 1.0f) : 1.0f);
        bar->SetValueWithoutNotify(Axis(normalized, axis));
    }
    m_updatingBars = false;
    const Vector2 position = this->content()->anchoredPosition();
    if (position != m_lastPosition) {
        // Stored before the event goes out, so a listener that comes back here without moving the
        // content does not raise it again.
        m_lastPosition = position;
        m_OnValueChanged.Invoke(normalized);
    }
}

void ScrollRect::OnHorizontalScrollbar(float value) {
    if (!m_updatingBars) SetNormalized(0, value);
}

void ScrollRect::OnVerticalScrollbar(float value) {
    if (!m_updatingBars) SetNormalized(1, value);
}

}  // namespace engine
