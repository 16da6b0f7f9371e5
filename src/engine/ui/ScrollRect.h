#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/content/PersistentCalls.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IScrollHandler.h"

namespace engine {

class RectTransform;
class Scrollbar;
template <class T>
class TypeBuilder;

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

// Moves its content inside its viewport by drag and wheel. Elastic content may be pulled past its
// edges and springs back in about `elasticity` seconds; clamped content never leaves the view.
// With inertia, content let go while moving glides on: its speed is multiplied by
// `decelerationRate` every second (in real time) until it is under one unit per second; past an
// elastic edge the spring takes over and brings it back.
class ScrollRect final : public Behaviour,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    static void Describe(TypeBuilder<ScrollRect>& type);

    RectTransform* content() const;
    void SetContent(RectTransform* content);
    // Its own rect when none is set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);
    bool horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool v) { m_Horizontal = v; }
    bool vertical() const { return m_Vertical; }
    void SetVertical(bool v) { m_Vertical = v; }
    ScrollMovementType movementType() const { return m_MovementType; }
    void SetMovementType(ScrollMovementType t) { m_MovementType = t; }
    float elasticity() const { return m_Elasticity; }
    void SetElasticity(float seconds);
    bool inertia() const { return m_Inertia; }
    void SetInertia(bool v);
    // Share of the speed kept after one second, 0 (stops at once) to 1 (never slows).
    float decelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float rate);
    // Units (the content's anchored units) per second.
    Vector2 velocity() const { return m_velocity; }
    float scrollSensitivity() const { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float v);
    Scrollbar* horizontalScrollbar() const;
    void SetHorizontalScrollbar(Scrollbar* bar);
    Scrollbar* verticalScrollbar() const;
    void SetVerticalScrollbar(Scrollbar* bar);
    PersistentCalls<Vector2>& onValueChanged() { return m_OnValueChanged; }

    // 0 at the content's left/bottom edge in view, 1 at its right/top edge.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& position);
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    bool dragging() const { return m_dragging; }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;  // world units
    };
    void Validate();
    bool Ready();
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // The shift (anchored units) that would bring the content, moved by `delta`, back in view.
    Vector2 CalculateOffset(const Vector2& delta) const;
    Vector2 WorldPerUnit() const;
    void SetContentPosition(Vector2 position);
    void SetNormalized(int axis, float value);
    void UpdateScrollbars();
    void OnHorizontalScrollbar(float value);
    void OnVerticalScrollbar(float value);
    void Listen(bool on);

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    ScrollMovementType m_MovementType = ScrollMovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    Ref<Scrollbar> m_HorizontalScrollbar;
    Ref<Scrollbar> m_VerticalScrollbar;
    PersistentCalls<Vector2> m_OnValueChanged;

    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Vector2 m_velocity;
    Vector2 m_previousPosition;  // the content's place at the last LateUpdate
    bool m_updatingBars = false;
    Vector2 m_lastPosition;
};

}  // namespace engine
