/*
 * Places children in equal cells. Grid turns the child count and the constraint into columns and
 * rows, PreferredSize turns those into a size with padding, and Arrange aligns that block inside
 * the rect and places each child. All three work on the shared m_children list, so CollectChildren
 * has to run before Grid. Setters store a value and call Changed, while loaded values bypass them
 * and are checked by Validate.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& type) {
    type.Base<LayoutGroup>();
    type.Enum<GridCorner>({{"UpperLeft", GridCorner::UpperLeft},
                           {"UpperRight", GridCorner::UpperRight},
                           {"LowerLeft", GridCorner::LowerLeft},
                           {"LowerRight", GridCorner::LowerRight}});
    type.Enum<GridConstraint>({{"Flexible", GridConstraint::Flexible},
                               {"FixedColumnCount", GridConstraint::FixedColumnCount},
                               {"FixedRowCount", GridConstraint::FixedRowCount}});
    type.Field("m_CellSize", &GridLayoutGroup::m_CellSize);
    type.Field("m_Spacing", &GridLayoutGroup::m_Spacing);
    type.Field("m_StartCorner", &GridLayoutGroup::m_StartCorner);
    type.Field("m_Constraint", &GridLayoutGroup::m_Constraint);
    type.Field("m_ConstraintCount", &GridLayoutGroup::m_ConstraintCount);
    type.AfterLoad(&GridLayoutGroup::Validate);
}

namespace {

bool Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// A default-constructed group supplies the replacement values, so the defaults are written only in
// the header.
void GridLayoutGroup::Validate() {
    const GridLayoutGroup defaults;
    if (!Finite(m_CellSize)) m_CellSize = defaults.m_CellSize;
    if (!Finite(m_Spacing)) m_Spacing = defaults.m_Spacing;
}

void GridLayoutGroup::SetCellSize(const Vector2& v) {
    // One value that is not a number would move every cell to nowhere.
    if (!Finite(v)) return Debug::LogError("GridLayoutGroup cell size is not a number; kept as it was");
    m_CellSize = v;
    Changed();
}
void GridLayoutGroup::SetSpacing(const Vector2& v) {
    if (!Finite(v)) return Debug::LogError("GridLayoutGroup spacing is not a number; kept as it was");
    m_Spacing = v;
    Changed();
}
void GridLayoutGroup::SetStartCorner(GridCorner c) {
    m_StartCorner = c;
    Changed();
}
void GridLayoutGroup::SetConstraint(GridConstraint c) {
    m_Constraint = c;
    Changed();
}
// Zero and negative counts become 1, because Grid divides by this value.
void GridLayoutGroup::SetConstraintCount(int n) {
    m_ConstraintCount = std::max(n, 1);
    Changed();
}

// Both results are at least 1, even without children, so Arrange can divide by columns. Columns
// are decided first and rows follow from them: 7 children with a fixed row count of 3 give 7 / 3
// rounded up = 3 columns, then 3 rows.
void GridLayoutGroup::Grid(RectTransform& self, int& columns, int& rows) {
    const int n = static_cast<int>(m_children.size());
    // Clamped again because a loaded count does not pass through SetConstraintCount.
    const int count = std::max(m_ConstraintCount, 1);
    if (m_Constraint == GridConstraint::FixedColumnCount) {
        columns = count;
    } else if (m_Constraint == GridConstraint::FixedRowCount) {
        // Rounded up without n + count - 1, which overflows for a huge count.
        columns = std::max(n / count + (n % count != 0 ? 1 : 0), 1);
    } else {
        // Cells of no size (or less) fit any number of times: the count is bounded in floats
        // before it becomes an int.
        const float inner = self.rect().width - static_cast<float>(padding().horizontal());
        // One spacing is added to the width since the last column has no gap after it: 320 wide
        // with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps a result
        // just under a whole number from losing a column.
        const float fit = std::floor((inner + m_Spacing.x) / (m_CellSize.x + m_Spacing.x) + 0.001f);
        // Written as a negated comparison so that NaN, from 0 / 0 for instance, also gives one
        // column; infinity is caught by the comparison with n.
        columns = !(fit >= 1) ? 1 : fit >= static_cast<float>(n) ? n : static_cast<int>(fit);
    }
    // No more columns than children, so the block's width counts no empty columns.
    columns = std::max(std::min(columns, n), 1);
    rows = std::max((n + columns - 1) / columns, 1);
}

// In Flexible mode the column count comes from the rect's present width, so the preferred height
// changes with that width as well.
Vector2 GridLayoutGroup::PreferredSize(RectTransform& self) {
    CollectChildren(self);
    int columns = 1, rows = 1;
    Grid(self, columns, rows);
    const RectOffset pad = padding();
    return {static_cast<float>(pad.horizontal()) + m_CellSize.x * static_cast<float>(columns) +
                m_Spacing.x * static_cast<float>(columns - 1),
            static_cast<float>(pad.vertical()) + m_CellSize.y * static_cast<float>(rows) +
                m_Spacing.y * static_cast<float>(rows - 1)};
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    CollectChildren(self);
    if (m_children.empty()) return;
    int columns = 1, rows = 1;
    Grid(self, columns, rows);
    const RectOffset pad = padding();
    const Rect r = self.rect();
    const Vector2 block = PreferredSize(self);
    // The block already includes the padding, so the difference is pure free space: a rect of 400
    // with a block of 340 leaves 60, and an anchor of 0.5 moves the cells 30 past the left
    // padding. A block larger than the rect starts at the padding.
    const float startX =
        static_cast<float>(pad.left) + std::max(r.width - block.x, 0.0f) * AnchorX(m_ChildAlignment);
    const float startY =
        static_cast<float>(pad.top) + std::max(r.height - block.y, 0.0f) * (1.0f - AnchorY(m_ChildAlignment));
    const bool fromRight = m_StartCorner == GridCorner::UpperRight || m_StartCorner == GridCorner::LowerRight;
    const bool fromBottom = m_StartCorner == GridCorner::LowerLeft || m_StartCorner == GridCorner::LowerRight;
    for (size_t i = 0; i < m_children.size(); ++i) {
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        // Mirroring the index changes the fill direction but not the block: with 3 columns from
        // the right, child 0 goes to column 2 and child 3 to column 2 of the next row.
        if (fromRight) col = columns - 1 - col;
        if (fromBottom) row = rows - 1 - row;
        Place(*m_children[i], startX + static_cast<float>(col) * (m_CellSize.x + m_Spacing.x),
              startY + static_cast<float>(row) * (m_CellSize.y + m_Spacing.y), m_CellSize.x, m_CellSize.y);
    }
}

}  // namespace engine
