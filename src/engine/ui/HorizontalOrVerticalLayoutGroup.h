#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// A row or a column of children with spacing. With "control child size" on an axis the group sets
// the children's size on it (their preferred size, or the whole free space with "force expand");
// otherwise each keeps its own.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static void Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& type);

    float spacing() const { return m_Spacing; }
    void SetSpacing(float s);
    bool childControlWidth() const { return m_ChildControlWidth; }
    void SetChildControlWidth(bool v);
    bool childControlHeight() const { return m_ChildControlHeight; }
    void SetChildControlHeight(bool v);
    bool childForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void SetChildForceExpandWidth(bool v);
    bool childForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void SetChildForceExpandHeight(bool v);

    void Arrange(RectTransform& self) override;
    Vector2 PreferredSize(RectTransform& self) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

    float m_Spacing = 0;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;

private:
    // A loaded spacing that is not a number is 0.
    void Validate();

    bool m_vertical;
};

}  // namespace engine
