/*
 * Pins the geometry rules of the 2D Rect and the 3D Bounds with small hand-computed shapes. Rect
 * is built from a corner and a size, Bounds from a centre and a full size. Their edge rules
 * differ: a Rect excludes its max edges and does not overlap a neighbour it touches, while Bounds
 * include their surface and intersect on contact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Rect.h"

namespace {

using engine::Bounds;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

TEST(Rect, PropertiesAndEdgeSetters) {
    Rect r(1, 2, 4, 6);
    EXPECT_EQ(r.center(), Vector2(3, 5));
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
    r.SetXMin(0);  // opposite edge stays
    EXPECT_EQ(r, Rect(0, 2, 5, 6));
    // Moves the top edge while y stays 2, so the height becomes 10 - 2 = 8.
    r.SetYMax(10);
    EXPECT_EQ(r, Rect(0, 2, 5, 8));
    // Moves the rect without resizing it: x = 0 - 5/2 = -2.5 and y = 0 - 8/2 = -4.
    r.SetCenter(Vector2(0, 0));
    EXPECT_EQ(r, Rect(-2.5f, -4, 5, 8));
}

TEST(Rect, ContainsIncludesMinEdgesOnly) {
    const Rect r(0, 0, 2, 2);
    struct Case {
        Vector2 p;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{1, 1}, true},  {{0, 0}, true},       {{2, 1}, false},
        {{1, 2}, false}, {{-0.01f, 1}, false}, {{1.99f, 1.99f}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    // Negative sizes make this cover 0 to 2 on both axes. Without the extra true argument such a
    // rect contains nothing.
    const Rect inverted(2, 2, -2, -2);
    EXPECT_FALSE(inverted.Contains(Vector2(1, 1)));
    EXPECT_TRUE(inverted.Contains(Vector2(1, 1), true));
}

TEST(Rect, OverlapsNeedsSharedArea) {
    const Rect r(0, 0, 2, 2);
    EXPECT_TRUE(r.Overlaps(Rect(1, 1, 2, 2)));
    EXPECT_TRUE(r.Overlaps(Rect(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(r.Overlaps(Rect(2, 0, 1, 1)));  // touching edge
    EXPECT_FALSE(r.Overlaps(Rect(3, 3, 1, 1)));
    // Width -2 from x = 3 spans 1 to 3, which shares area with r once inverted rects are allowed.
    EXPECT_FALSE(r.Overlaps(Rect(3, 1, -2, 1)));
    EXPECT_TRUE(r.Overlaps(Rect(3, 1, -2, 1), true));
}

TEST(Bounds, MinMaxAndContains) {
    Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(b.extents(), Vector3(1, 2, 3));
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 4, 6));
    EXPECT_TRUE(b.Contains(Vector3(2, 4, 6)));  // surface counts
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));
    EXPECT_FALSE(b.Contains(Vector3(1, 1, 6.01f)));
    b.SetMinMax(Vector3(-1, -1, -1), Vector3(1, 3, 5));
    EXPECT_EQ(b.center(), Vector3(0, 1, 2));
    EXPECT_EQ(b.size(), Vector3(2, 4, 6));
    // Moving one corner keeps the other, so centre and size both change: x now spans -3 to 1.
    b.SetMin(Vector3(-3, -1, -1));
    EXPECT_EQ(b.max(), Vector3(1, 3, 5));
    EXPECT_EQ(b.min(), Vector3(-3, -1, -1));
}

TEST(Bounds, EncapsulateGrowsJustEnough) {
    // A zero-size box still counts as the point at the origin, so growing it keeps the origin
    // inside.
    Bounds b(Vector3::zero(), Vector3::zero());
    b.Encapsulate(Vector3(1, -2, 3));
    EXPECT_EQ(b.min(), Vector3(0, -2, 0));
    EXPECT_EQ(b.max(), Vector3(1, 0, 3));
    b.Encapsulate(Vector3(0.5f, -1, 1));  // already inside
    EXPECT_EQ(b.max(), Vector3(1, 0, 3));
    b.Encapsulate(Bounds(Vector3(5, 5, 5), Vector3(2, 2, 2)));
    EXPECT_EQ(b.min(), Vector3(0, -2, 0));
    EXPECT_EQ(b.max(), Vector3(6, 6, 6));
    // The amount is added to the full size, so each face moves out by 1: min goes from (0, -2, 0)
    // to (-1, -3, -1).
    b.Expand(2);
    EXPECT_EQ(b.min(), Vector3(-1, -3, -1));
}

TEST(Bounds, IntersectsAndClosestPoint) {
    const Bounds b(Vector3::zero(), Vector3(2, 2, 2));
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(1.5f, 0, 0), Vector3::one())));
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching faces
    // Touches in x and y, but z starts at 1.01, and a gap on one axis is enough to separate the
    // boxes.
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2, 2, 2.01f), Vector3(2, 2, 2))));
    struct Case {
        Vector3 p, closest;
    };
    const std::vector<Case> cases = {
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {{5, 0, 0}, {1, 0, 0}},
        {{-3, 4, 0.2f}, {-1, 1, 0.2f}},
    };
    for (const Case& c : cases) EXPECT_EQ(b.ClosestPoint(c.p), c.closest) << c.p;
    // The closest point is (1, 1, 0), leaving an offset of (3, 4, 0) and 9 + 16 = 25.
    EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(4, 5, 0)), 25.0f);
}

}  // namespace
