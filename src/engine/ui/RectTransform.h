#pragma once
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
template <class T>
class TypeBuilder;

// The rectangle of a UI element, a component beside the object's Transform (Transform stays one
// final class for every object). The parent's rect and this element's anchors, pivot, size delta
// and anchored position give `rect` (relative to the pivot); the layout writes the pivot's place
// into the Transform's local x and y, so world corners come from the Transform as for any object.
//
// Every setter marks the element dirty and its canvas for layout; the canvas recomputes only dirty
// elements and those whose parent rect changed, in the render step (or on ForceUpdate). A change
// also marks the way down to it (so the walk skips clean subtrees) and the layout groups above
// whose arrangement it can change: the parent's group, and further up while the group's own size
// can follow its children (a fitter on it, or a group above that places it).
class RectTransform final : public Component {
public:
    static void Describe(TypeBuilder<RectTransform>& type);

    Vector2 anchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(const Vector2& v);
    Vector2 anchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(const Vector2& v);
    Vector2 pivot() const { return m_Pivot; }
    void SetPivot(const Vector2& v);
    Vector2 sizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(const Vector2& v);
    Vector2 anchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(const Vector2& v);
    // Corners relative to the anchor corners (lower left, upper right).
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);

    // Relative to the pivot, in the element's own units; up to date after the canvas's layout.
    Rect rect() const { return m_rect; }
    // Lower left, upper left, upper right, lower right, in world space (screen pixels on an overlay canvas).
    void GetWorldCorners(Vector3 corners[4]) const;

    // The canvas this element is laid out by (the nearest one above, itself included); null outside one.
    Canvas* canvas() const;

    // Layout entry points: the place in the parent's rect, from the values above.
    // A canvas root leaves its Transform to the canvas (place false).
    void Layout(const Rect& parentRect, bool place = true);
    // Marks it (and its canvas) as needing layout.
    void SetDirty();
    bool dirty() const { return m_dirty; }
    // Marks its layout group's arrangement of the children as out of date (a child joined or left,
    // the group's settings changed), and the groups above that it can move.
    void SetChildrenDirty();
    bool childrenDirty() const { return m_childrenDirty; }
    // Something below is dirty: the walk goes down through this element.
    bool descendantDirty() const { return m_descendantDirty; }
    // The walk took its flags (after it laid it out or arranged its children).
    void ClearLayoutFlags() { m_dirty = m_childrenDirty = m_descendantDirty = m_listed = false; }
    // Children marked since the last walk (may hold ones since moved or gone): a walk that only
    // passes through visits these instead of looking at every child. It clears the list.
    std::vector<Ref<RectTransform>>& markedChildren() { return m_markedChildren; }
    // How often Layout placed it (tests and tools see what a change re-laid out).
    unsigned layoutCount() const { return m_layoutCount; }

protected:
    void HandleAwake() override { SetDirty(); }
    // Activation changes what a layout group places and what the canvas draws.
    void HandleEnable() override { Activated(); }
    void HandleDeactivate() override { Activated(); }
    void HandleChildrenChanged() override;

private:
    // False (with an error) for a value that is not a finite number.
    bool Usable(const Vector2& v, const char* what) const;
    void Activated();
    // Marks the way from the canvas root down to here and the groups above this change can move.
    void MarkAbove(Canvas& canvas);
    void SetSizeAndPosition(const Vector2& size, const Vector2& position, const char* what);
    // Loaded values that are not numbers take the defaults.
    void Validate();

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_AnchoredPosition{0, 0};
    Vector2 m_SizeDelta{100, 100};
    Vector2 m_Pivot{0.5f, 0.5f};

    Rect m_rect;
    bool m_dirty = true;
    bool m_childrenDirty = true;
    bool m_descendantDirty = false;
    bool m_listed = false;  // in its parent's marked children
    std::vector<Ref<RectTransform>> m_markedChildren;
    unsigned m_layoutCount = 0;
    bool m_overflowed = false;  // said once until it fits again
    mutable Ref<Canvas> m_canvas;
};

}  // namespace engine
