// The render demo scene, loaded from the shipped assets on the null back end.
#include "RenderFixture.h"
#include "engine/app/Application.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrackRibbon.h"
#include "engine/scene/Objects.h"

namespace enginetest {
namespace {

// Loads the shipped demo scene once and lets it run for about half a second, to show that its
// parts work together: ribbon, blend shapes, particles and camera. One frame brings the scene up,
// the components are then found by type, and their state is compared before and after 30 more
// frames. The data path and scene loader are process-wide and are set and cleared around the test.
class RenderDemoSceneTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The shipped assets are read in place, so unlike a temporary directory they must not be
        // deleted in TearDown.
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        engine::ContentLoader::InstallSceneLoader();
    }
    void TearDown() override {
        RenderTest::TearDown();
        engine::Resources::UnloadAll();
        engine::SceneManager::SetSceneLoader(nullptr);
        engine::Application::ResetForTests();
    }
};

TEST_F(RenderDemoSceneTest, PlaysEveryPartOfTheShowcase) {
    ErrorLog log;
    ASSERT_TRUE(engine::SceneManager::LoadScene("RenderDemo"));
    // The ribbon builds its mesh in late update, so a frame has to pass before it is looked at.
    Frame();
    EXPECT_TRUE(log.errors.empty());

    auto* ribbon = engine::FindObjectOfType<engine::TrackRibbon>();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_NE(ribbon->mesh(), nullptr);
    EXPECT_GT(ribbon->mesh()->vertices.size(), 20u);

    auto* pyramid = engine::FindObjectOfType<engine::SkinnedMeshRenderer>();
    ASSERT_NE(pyramid, nullptr);
    auto* sparks = engine::FindObjectOfType<engine::ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    auto* vcam = engine::FindObjectOfType<engine::VirtualCamera>();
    ASSERT_NE(vcam, nullptr);
    // Exactly one brain is required, so taking the first entry is unambiguous.
    ASSERT_EQ(engine::CameraBrain::allLive().size(), 1u);
    engine::CameraBrain* brain = engine::CameraBrain::allLive()[0];
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(brain->gameObject(), engine::Camera::main()->gameObject());

    // Taken after the first frame, so that the differences below measure motion and not the
    // scene's start-up.
    const float weightBefore = pyramid->GetBlendShapeWeight(0);
    const engine::Vector3 cameraBefore = engine::Camera::main()->transform()->position();
    Frames(30);
    // The weight may be rising or falling at this moment, so the size of the change is what
    // counts.
    EXPECT_GT(std::abs(pyramid->GetBlendShapeWeight(0) - weightBefore), 5.0f);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_GT(sparks->particleCount(), 0);
    EXPECT_EQ(brain->activeVirtualCamera(), vcam);
    EXPECT_GT((engine::Camera::main()->transform()->position() - cameraBefore).magnitude(), 0.5f);
    // Checked a second time to catch errors logged while the scene was running.
    EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace enginetest
