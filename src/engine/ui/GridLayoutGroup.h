#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of one size, filled row by row from the start corner. Flexible fits as many
// columns as the width takes; a fixed count (at least 1) sets the columns or rows.
class GridLayoutGroup final : public LayoutGroup {
public:
    static void Describe(TypeBuilder<GridLayoutGroup>& type);

    Vector2 cellSize() const { return m_CellSize; }
    void SetCellSize(const Vector2& v);
    Vector2 spacing() const { return m_Spacing; }
    void SetSpacing(const Vector2& v);
    GridCorner startCorner() const { return m_StartCorner; }
    void SetStartCorner(GridCorner c);
    GridConstraint constraint() const { return m_Constraint; }
    void SetConstraint(GridConstraint c);
    int constraintCount() const { return m_ConstraintCount; }
    void SetConstraintCount(int n);

    void Arrange(RectTransform& self) override;
    Vector2 PreferredSize(RectTransform& self) override;

private:
    void Grid(RectTransform& self, int& columns, int& rows);
    // Loaded sizes that are not numbers take the defaults.
    void Validate();

    Vector2 m_CellSize{100, 100};
    Vector2 m_Spacing{0, 0};
    GridCorner m_StartCorner = GridCorner::UpperLeft;
    GridConstraint m_Constraint = GridConstraint::Flexible;
    int m_ConstraintCount = 2;
};

}  // namespace engine
