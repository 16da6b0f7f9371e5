// The quality setting's anti-aliasing reaches the offscreen back end: edges get mixed colours.
#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/app/QualitySettings.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::QualitySettings;

class AntiAliasingTest : public RenderTest {
protected:
    void TearDown() override {
        QualitySettings::ResetToDefaults();
        RenderTest::TearDown();
    }
    // Pixels that are neither the cube's red nor the background's blue: edge pixels mixed by
    // multisampling.
    int MixedPixels() {
        const auto f = Read();
        int mixed = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const auto px = f.At(x, y);
                const bool red = px[0] > 250 && px[2]<5, blue = px[2]> 250 && px[0] < 5;
                if (!red && !blue) ++mixed;
            }
        return mixed;
    }
};

TEST_F(AntiAliasingTest, MultisamplingFollowsTheQualitySetting) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    auto* cube = MakeCube({0, 0, 5}, MakeMaterial(Color::red()));
    cube->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 30));  // slanted edges
    Frame();
    EXPECT_EQ(MixedPixels(), 0) << "off: every pixel is one colour or the other";

    QualitySettings::SetAntiAliasing(4);
    std::vector<std::string> warnings;
    engine::Delegate<engine::Debug::LogMessageHandler> handler = [&](const std::string& m, const std::string&,
                                                                     engine::LogType t) {
        if (t == engine::LogType::Warning) warnings.push_back(m);
    };
    engine::Debug::logMessageReceived().Subscribe(handler);
    Frames(2);
    engine::Debug::logMessageReceived().Unsubscribe(handler);
    if (engine::RenderWorld::backend()->antiAliasingSamples() == 0) {
        // A context without multisampling says so once and draws single-sampled.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Anti-aliasing is off"), std::string::npos) << warnings[0];
        EXPECT_EQ(MixedPixels(), 0);
        GTEST_SKIP() << warnings[0];
    }
    EXPECT_TRUE(warnings.empty());
    EXPECT_GE(engine::RenderWorld::backend()->antiAliasingSamples(), 4);
    const int mixed = MixedPixels();
    EXPECT_GT(mixed, 20) << "on: the slanted edges blend";
    EXPECT_LT(mixed, 400) << "only the edges";
    EXPECT_TRUE(std::abs(Read().At(W / 2, H / 2)[0] - 255) <= 2) << "the inside stays red";

    // A read resolves the samples; drawing after it makes the next read resolve again.
    engine::RenderWorld::backend()->BeginView({0, 0, W, H}, true, Color(0, 1, 0, 1), true,
                                              engine::Lighting{});
    EXPECT_EQ(Read().At(W / 2, H / 2)[1], 255) << "the clear after the read shows";

    QualitySettings::SetAntiAliasing(0);
    Frame();
    EXPECT_EQ(MixedPixels(), 0) << "and off again";
    EXPECT_EQ(engine::RenderWorld::backend()->antiAliasingSamples(), 0);
}

}  // namespace
}  // namespace enginetest
