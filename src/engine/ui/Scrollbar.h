#pragma once
#include "engine/base/Ref.h"
#include "engine/content/PersistentCalls.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;
template <class T>
class TypeBuilder;

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A handle sliding in its parent's rect: `value` 0..1 is where it is, `size` 0..1 how much of the
// track it covers. Dragging anywhere on the bar moves the handle under the pointer.
class Scrollbar final : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    static void Describe(TypeBuilder<Scrollbar>& type);

    float value() const { return m_Value; }
    // Clamped to 0..1; on-value-changed runs when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float size() const { return m_Size; }
    void SetSize(float size);
    ScrollbarDirection direction() const { return m_Direction; }
    void SetDirection(ScrollbarDirection direction);
    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* handle);
    PersistentCalls<float>& onValueChanged() { return m_OnValueChanged; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Validate();
    void UpdateVisuals();
    bool Horizontal() const;
    bool Reversed() const;
    // Where a pixel position lies along the track, 0..1 from the track's start.
    float TrackFraction(const Vector2& position) const;
    void MoveTo(const Vector2& position);

    Ref<RectTransform> m_HandleRect;
    ScrollbarDirection m_Direction = ScrollbarDirection::LeftToRight;
    float m_Value = 0.0f;
    float m_Size = 0.2f;
    PersistentCalls<float> m_OnValueChanged;
    float m_grab = 0.0f;  // the pointer's distance from the handle's centre, as a track fraction
};

}  // namespace engine
