/*
 * Lays children out in a line along one axis, with m_vertical choosing which. PreferredSize adds
 * up sizes along that axis and takes the largest across it; Arrange measures the children the same
 * way, shares out or aligns the free space, then places them one after another. Both refill
 * m_children first. Setters end in Changed, and a loaded spacing is checked by Validate instead of
 * SetSpacing.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::Describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& type) {
    type.Base<LayoutGroup>().Abstract();
    type.Field("m_Spacing", &HorizontalOrVerticalLayoutGroup::m_Spacing);
    type.Field("m_ChildControlWidth", &HorizontalOrVerticalLayoutGroup::m_ChildControlWidth);
    type.Field("m_ChildControlHeight", &HorizontalOrVerticalLayoutGroup::m_ChildControlHeight);
    type.Field("m_ChildForceExpandWidth", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandWidth);
    type.Field("m_ChildForceExpandHeight", &HorizontalOrVerticalLayoutGroup::m_ChildForceExpandHeight);
    // Loading writes the fields directly, so the check in SetSpacing has to be repeated
    // afterwards.
    type.AfterLoad(&HorizontalOrVerticalLayoutGroup::Validate);
}

void HorizontalOrVerticalLayoutGroup::Validate() {
    if (!std::isfinite(m_Spacing)) m_Spacing = 0;
}

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
    // A spacing that is not a number would move every child to nowhere.
    if (!std::isfinite(s)) return Debug::LogError("Layout group spacing is not a number; kept as it was");
    m_Spacing = s;
    Changed();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool v) {
    m_ChildControlWidth = v;
    Changed();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool v) {
    m_ChildControlHeight = v;
    Changed();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool v) {
    m_ChildForceExpandWidth = v;
    Changed();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool v) {
    m_ChildForceExpandHeight = v;
    Changed();
}

// Force expand plays no part here, as it only shares out space the rect already has. A row of
// children 100x20 and 50x40 with spacing 10 gives 160 along and 40 across, before padding.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self) {
    CollectChildren(self);
    float along = 0, across = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        Vector2 p = PreferredSizeOf(*m_children[i]);
        // A size the group does not control is the child's own.
        if (!m_ChildControlWidth) p.x = m_children[i]->sizeDelta().x;
        if (!m_ChildControlHeight) p.y = m_children[i]->sizeDelta().y;
        // The gap is added before each child but the first, so n children have n - 1 gaps.
        along += (m_vertical ? p.y : p.x) + (i > 0 ? m_Spacing : 0.0f);
        across = std::max(across, m_vertical ? p.x : p.y);
    }
    const RectOffset pad = padding();
    return m_vertical ? Vector2{across + static_cast<float>(pad.horizontal()),
                                along + static_cast<float>(pad.vertical())}
                      : Vector2{along + static_cast<float>(pad.horizontal()),
                                across + static_cast<float>(pad.vertical())};
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    CollectChildren(self);
    const RectOffset pad = padding();
    const Rect r = self.rect();
    const float innerW = r.width - static_cast<float>(pad.horizontal());
    const float innerH = r.height - static_cast<float>(pad.vertical());
    // From here on the code speaks of along and across instead of width and height, so one path
    // serves rows and columns. A switch read for the wrong axis would affect only one of the two
    // orientations.
    const float innerAlong = m_vertical ? innerH : innerW;
    const float innerAcross = m_vertical ? innerW : innerH;
    const bool controlAlong = m_vertical ? m_ChildControlHeight : m_ChildControlWidth;
    const bool controlAcross = m_vertical ? m_ChildControlWidth : m_ChildControlHeight;
    const bool expandAlong = m_vertical ? m_ChildForceExpandHeight : m_ChildForceExpandWidth;
    const bool expandAcross = m_vertical ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const size_t n = m_children.size();
    // Must come before the spacing total and the division by n: with no children, n - 1 would wrap
    // to a huge unsigned value.
    if (n == 0) return;

    // Sizes along the axis first: preferred (or own) sizes, then the free space shared out when expanding.
    float total = m_Spacing * static_cast<float>(n - 1);
    // Gives a child's size on either axis, preferred when the group controls it and the child's
    // own otherwise.
    auto sizeOf = [&](RectTransform& c, bool alongAxis) {
        const bool control = alongAxis ? controlAlong : controlAcross;
        // The y axis is meant in two cases: along a column, and across a row. Comparing the two
        // flags covers both.
        const bool axisY = m_vertical == alongAxis;
        if (control) {
            const Vector2 p = PreferredSizeOf(c);
            return axisY ? p.y : p.x;
        }
        return axisY ? c.sizeDelta().y : c.sizeDelta().x;
    };
    for (RectTransform* c : m_children) total += sizeOf(*c, true);
    const float free = innerAlong - total;
    // Expansion needs control of the axis as well, since children that keep their own size cannot
    // grow. With 300 inside, children of 100 and 50 and spacing 10, free is 140 and each gets 70:
    // 170 + 10 + 120 = 300.
    const float extra = controlAlong && expandAlong && free > 0 ? free / static_cast<float>(n) : 0.0f;
    // Where the block starts when it does not fill the space: by the child alignment.
    const float alignAlong = m_vertical ? 1.0f - AnchorY(m_ChildAlignment) : AnchorX(m_ChildAlignment);
    // The vertical anchor is inverted because positions here count from the top edge.
    const float alignAcross = m_vertical ? AnchorX(m_ChildAlignment) : 1.0f - AnchorY(m_ChildAlignment);
    // Expanded children fill the space, so alignment applies only without expansion: in the
    // example above an anchor of 0.5 would start the block 70 past the padding. When free is
    // negative the line starts at the padding and runs over the far edge; nothing is shrunk.
    float pos = (m_vertical ? static_cast<float>(pad.top) : static_cast<float>(pad.left)) +
                (extra > 0 ? 0.0f : std::max(free, 0.0f) * alignAlong);
    for (RectTransform* c : m_children) {
        const float along = sizeOf(*c, true) + extra;
        float across = sizeOf(*c, false);
        // Expanding across gives each child the full inner size; it is not shared, as only one
        // child occupies each position along the line.
        if (controlAcross && expandAcross) across = innerAcross;
        const float acrossPos = (m_vertical ? static_cast<float>(pad.left) : static_cast<float>(pad.top)) +
                                std::max(innerAcross - across, 0.0f) * alignAcross;
        if (m_vertical)
            Place(*c, acrossPos, pos, across, along);
        else
            Place(*c, pos, acrossPos, along, across);
        pos += along + m_Spacing;
    }
}

}  // namespace engine
