// Run-time debug drawing: lines and wire shapes, drawn only while the developer setting is on.
#include <cmath>

#include "RenderFixture.h"
#include "engine/render/DebugDraw.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Debug;
using engine::DebugDraw;
using engine::Vector3;

class DebugDrawTest : public RenderTest {
protected:
    // The setting is static and would outlast the test, so it is switched off even when a test
    // ends early, and before the base class tears down.
    void TearDown() override {
        DebugDraw::SetEnabled(false);
        RenderTest::TearDown();
    }
    // Pixels of the centre column near the middle row that are (close to) `r, g, b`.
    int CountNearCentre(int r, int g, int b) {
        const auto f = Read();
        int n = 0;
        // The block is 5 x 5 pixels, so a level line one pixel thick that crosses it counts 5 and
        // a filled one 25.
        for (int y = H / 2 - 2; y <= H / 2 + 2; ++y)
            for (int x = W / 2 - 2; x <= W / 2 + 2; ++x) {
                const auto px = f.At(x, y);
                if (std::abs(px[0] - r) <= 2 && std::abs(px[1] - g) <= 2 && std::abs(px[2] - b) <= 2) ++n;
            }
        return n;
    }
    size_t NullLineVertices() {
        // The cast holds only with the null back end, so this is for tests that do not ask for
        // real pixels. Each line adds two vertices.
        return static_cast<engine::NullBackend*>(engine::RenderWorld::backend())->lineVerticesLastFrame();
    }
};

TEST_F(DebugDrawTest, ARedDebugLinePaintsRedPixelsOnlyWhileTheSettingIsOn) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    auto line = [] { Debug::DrawLine({-10, 0, 5}, {10, 0, 5}, Color::red()); };
    line();  // off: not even stored
    EXPECT_EQ(DebugDraw::lineCount(), 0u);
    Frame();
    EXPECT_EQ(CountNearCentre(255, 0, 0), 0);

    // Lines given while the setting was off do not come back: a new one is needed.
    DebugDraw::SetEnabled(true);
    line();
    Frame();
    EXPECT_GE(CountNearCentre(255, 0, 0), 5) << "a one-pixel line across the middle";
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 0) << "lines are not renderer draws";
    Frame();
    EXPECT_EQ(CountNearCentre(255, 0, 0), 0) << "a line of no duration lasts one frame";

    // A cube in front hides a depth-tested line; one drawn without the depth test shows through.
    MakeCube({0, 0, 3}, MakeMaterial(Color::white()));
    line();
    // The white cube at z = 3 covers the middle of the view, and the line lies behind it at z = 5.
    Frame();
    EXPECT_EQ(CountNearCentre(255, 0, 0), 0);
    // The last two arguments are the duration, 0 for a single frame, and the depth test, here off.
    Debug::DrawLine({-10, 0, 5}, {10, 0, 5}, Color::green(), 0, false);
    Frame();
    EXPECT_GE(CountNearCentre(0, 255, 0), 5);
}

TEST_F(DebugDrawTest, LinesLastTheirDurationAndShapesAreMadeOfLines) {
    MakeCamera();
    DebugDraw::SetEnabled(true);
    Debug::DrawLine({0, 0, 5}, {1, 0, 5}, Color::red(), 0.5f);
    int frames = 0;
    // The limit of 100 ends the loop if the line never expires; the check on `frames` then reports
    // it.
    for (; frames < 100 && DebugDraw::lineCount() > 0; ++frames) {
        Frame(0.1);
        EXPECT_EQ(NullLineVertices(), 2u);
    }
    // 0.5 s in steps of 0.1 s makes five frames, the last of which still draws the line.
    EXPECT_EQ(frames, 5) << "drawn while 0.5 s of unscaled time run out";
    Frame(0.1);
    EXPECT_EQ(NullLineVertices(), 0u);

    struct Case {
        const char* what;
        // Lambdas without captures convert to a plain function pointer.
        void (*draw)();
        size_t lines;
    };
    const Case cases[] = {
        {"ray",
         [] {
             Debug::DrawRay({0, 0, 5}, {0, 1, 0});
         },
         1},
        {"wire sphere",
         [] {
             Debug::DrawWireSphere({0, 0, 5}, 1);
         },
         72},
        {"wire box",
         [] {
             Debug::DrawWireBox({0, 0, 5}, {1, 2, 3}, Color::red(), 0, engine::Quaternion::Euler(0, 45, 0));
         },
         12},
        {"not finite: refused",
         [] {
             Debug::DrawLine({0, 0, NAN}, {1, 0, 5});
         },
         0},
    };
    for (const Case& c : cases) {
        c.draw();
        EXPECT_EQ(DebugDraw::lineCount(), c.lines) << c.what;
        // The frame also uses up the shape's lines, which have no duration, so the next case
        // counts from zero.
        Frame(0.1);
        EXPECT_EQ(NullLineVertices(), 2 * c.lines) << c.what;
    }
    // A wire box's corners: every edge has the box's size along one axis.
    Debug::DrawWireBox({0, 0, 0}, {2, 4, 6});
    size_t tested = 0;
    // TakeFrame stands in for a frame here and hands over the vertices themselves. Twelve edges of
    // two vertices make 24, all of them depth-tested.
    const auto& v = DebugDraw::TakeFrame(tested);
    ASSERT_EQ(v.size(), 24u);
    EXPECT_EQ(tested, 24u);
    for (size_t i = 0; i < v.size(); i += 2) {
        const float d = Vector3::Distance(v[i].position, v[i + 1].position);
        // Exact comparison works because the corners lie at whole numbers: half of 2, 4 and 6 is
        // 1, 2 and 3.
        EXPECT_TRUE(d == 2 || d == 4 || d == 6) << d;
    }

    // Switching off drops what is stored; a flood is capped with one warning.
    Debug::DrawLine({0, 0, 0}, {1, 1, 1}, Color::red(), 10);
    DebugDraw::SetEnabled(false);
    EXPECT_EQ(DebugDraw::lineCount(), 0u);
    DebugDraw::SetEnabled(true);
    std::vector<std::string> warnings;
    engine::Delegate<engine::Debug::LogMessageHandler> listener = [&](const std::string& m,
                                                                      const std::string&, engine::LogType t) {
        if (t == engine::LogType::Warning) warnings.push_back(m);
    };
    engine::Debug::SetStderrEnabled(false);
    engine::Debug::logMessageReceived().Subscribe(listener);
    // Ten lines more than fit. They must be dropped, with one warning for all of them rather than
    // one each.
    for (size_t i = 0; i < DebugDraw::MAX_LINES + 10; ++i) Debug::DrawLine({0, 0, 0}, {1, 0, 0});
    // The listener writes to the local `warnings`, so it must be taken off before the test
    // returns.
    engine::Debug::logMessageReceived().Unsubscribe(listener);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_EQ(DebugDraw::lineCount(), DebugDraw::MAX_LINES);
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace enginetest
