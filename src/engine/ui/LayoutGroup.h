#pragma once
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;
template <class T>
class TypeBuilder;

// Places the active children of its object's rect. The canvas calls Arrange after this object's
// rect is known and before its children are laid out; the group writes the children's anchors
// (top left), anchored positions and, where it controls them, sizes. Writing the same values again
// changes nothing, so a steady group leaves the canvas clean.
class LayoutGroup : public Behaviour {
public:
    static void Describe(TypeBuilder<LayoutGroup>& type);

    RectOffset padding() const { return {m_PaddingLeft, m_PaddingRight, m_PaddingTop, m_PaddingBottom}; }
    void SetPadding(const RectOffset& p);
    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor a);

    virtual void Arrange(RectTransform& self) = 0;
    // The canvas's call: Arrange, counted (tests and tools see which groups a change re-arranged).
    void ArrangeChildren(RectTransform& self) {
        ++m_arrangeCount;
        Arrange(self);
    }
    unsigned arrangeCount() const { return m_arrangeCount; }
    // Size the children ask for, padding included.
    virtual Vector2 PreferredSize(RectTransform& self) = 0;

    // What an element asks for: a text's or a group's preferred size, else its own rect's size.
    static Vector2 PreferredSizeOf(RectTransform& element);
    // Between these (one canvas's layout walk, which runs no script) a group's preferred size is
    // worked out once for its rect's size: each group asks for its whole subtree, so groups nested
    // deep would otherwise cost the square of their depth.
    static void BeginLayoutWalk();
    static void EndLayoutWalk();
    static bool inLayoutWalk();

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }
    void Changed();
    // Active children with a rect, in sibling order (reuses the list's capacity).
    void CollectChildren(RectTransform& self);
    // Puts a child's top left corner at (x, y) below the parent's top left, with that size.
    static void Place(RectTransform& child, float x, float y, float width, float height);

    int m_PaddingLeft = 0, m_PaddingRight = 0, m_PaddingTop = 0, m_PaddingBottom = 0;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> m_children;

private:
    unsigned m_arrangeCount = 0;
    unsigned m_preferredWalk = 0;  // the walk m_preferred was worked out in
    Vector2 m_preferredFor;        // for this size of its own rect
    Vector2 m_preferred;
};

}  // namespace engine
