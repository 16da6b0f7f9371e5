#pragma once
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "render/RenderFixture.h"

namespace enginetest {

// A render world of a given size (null back end unless a test asks for pixels) and helpers that
// build UI trees the way content does.
class UITest : public RenderTest {
protected:
    engine::Canvas* MakeCanvas(int width, int height) {
        engine::RenderWorld::SetTargetSize(width, height);
        engine::GameObject* o = engine::GameObject::Create("Canvas");
        o->AddComponent<engine::RectTransform>();
        return o->AddComponent<engine::Canvas>();
    }
    engine::RectTransform* MakeElement(engine::Component* parent, const char* name = "Element") {
        engine::GameObject* o = engine::GameObject::Create(name);
        auto* rt = o->AddComponent<engine::RectTransform>();
        o->transform()->SetParent(parent->transform(), false);
        return rt;
    }
    // Lower left and upper right world corners.
    static std::pair<engine::Vector3, engine::Vector3> Corners(const engine::RectTransform* rt) {
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        return {c[0], c[2]};
    }
};

#define EXPECT_CORNERS(rt, x0, y0, x1, y1)               \
    do {                                                 \
        const auto [lo, hi] = Corners(rt);               \
        EXPECT_NEAR(lo.x, (x0), 1e-3f) << #rt " left";   \
        EXPECT_NEAR(lo.y, (y0), 1e-3f) << #rt " bottom"; \
        EXPECT_NEAR(hi.x, (x1), 1e-3f) << #rt " right";  \
        EXPECT_NEAR(hi.y, (y1), 1e-3f) << #rt " top";    \
    } while (0)

}  // namespace enginetest
