// The render demo scene, loaded from the shipped assets on the null back end.
#include "RenderFixture.h"
#include "engine/app/Application.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrackRibbon.h"
#include "engine/scene/Objects.h"
#include "engine/spline/TrackSpline.h"

namespace enginetest {
namespace {

// Loads scenes by name on top of the null back end the base starts. The data path, the scene
// loader and the debug drawing switch are static settings that outlive a test, so TearDown resets
// them for whichever test runs next.
class RenderDemoSceneTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        engine::ContentLoader::InstallSceneLoader();
    }
    void TearDown() override {
        // Switched off here and not in the test, because a failed ASSERT leaves the test body
        // early and would skip it there.
        engine::DebugDraw::SetEnabled(false);
        // The base shuts the render world down first, so the loaded assets are unloaded only when
        // no back end is left to draw them.
        RenderTest::TearDown();
        engine::Resources::UnloadAll();
        engine::SceneManager::SetSceneLoader(nullptr);
        engine::Application::ResetForTests();
    }
};

TEST_F(RenderDemoSceneTest, PlaysEveryPartOfTheShowcase) {
    // Made before the load, so it catches errors from reading the scene as well as from the
    // frames; it is checked after the first frame and again after thirty more.
    ErrorLog log;
    ASSERT_TRUE(engine::SceneManager::LoadScene("RenderDemo"));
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
    // Exactly one brain must be live, which also makes the index 0 below valid. It has to sit on
    // the main camera's object, since the camera movement measured later is meant to be its work.
    ASSERT_EQ(engine::CameraBrain::allLive().size(), 1u);
    engine::CameraBrain* brain = engine::CameraBrain::allLive()[0];
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(brain->gameObject(), engine::Camera::main()->gameObject());

    // Both values are taken after the first frame, so the checks below measure change while
    // playing and not the jump from loading.
    const float weightBefore = pyramid->GetBlendShapeWeight(0);
    const engine::Vector3 cameraBefore = engine::Camera::main()->transform()->position();
    Frames(30);
    // The weight may be rising or falling at this moment, so only the size of the change counts:
    // 40 to 30 passes just as 30 to 40 does.
    EXPECT_GT(std::abs(pyramid->GetBlendShapeWeight(0) - weightBefore), 5.0f);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_GT(sparks->particleCount(), 0);
    EXPECT_EQ(brain->activeVirtualCamera(), vcam);
    EXPECT_GT((engine::Camera::main()->transform()->position() - cameraBefore).magnitude(), 0.5f);
    EXPECT_TRUE(log.errors.empty());

    // The scene fades into fog under a gradient sky.
    EXPECT_TRUE(engine::RenderWorld::lightingSettings().m_Fog);
    EXPECT_EQ(engine::Camera::main()->clearFlags(), engine::CameraClearFlags::Gradient);
    EXPECT_EQ(sparks->DrawTexture(*sparks->sharedMaterials()[0]), engine::ParticleSystem::SoftCircle());
}

TEST_F(RenderDemoSceneTest, DebugDrawingShowsTheTrackAndTheTriggerVolume) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("RenderDemo"));
    Frame();
    // The cast holds because the fixture started a NullBackend and this test has not replaced it.
    auto* backend = static_cast<engine::NullBackend*>(engine::RenderWorld::backend());
    EXPECT_EQ(backend->lineVerticesLastFrame(), 0u) << "nothing without --debug-draw";

    engine::DebugDraw::SetEnabled(true);
    Frame();
    // The trigger box alone gives 24 line ends, so a count above that needs the track to be drawn
    // too.
    EXPECT_GT(backend->lineVerticesLastFrame(), 24u) << "drawn when asked";
    // Without a back end the frame's lines stay stored, to be read here.
    engine::RenderWorld::Shutdown();
    Frame();
    size_t depthTested = 0;
    const std::vector<engine::LineVertex>& lines = engine::DebugDraw::TakeFrame(depthTested);
    EXPECT_EQ(depthTested, 0u) << "they show through the scene";

    auto* spline = engine::FindObjectOfType<engine::TrackSpline>();
    auto* trigger = engine::FindObjectOfType<engine::BoxCollider>();
    // Stops before the pointers are used, and makes sure the collider found is the trigger whose
    // edges are expected.
    ASSERT_TRUE(spline && trigger && trigger->isTrigger());
    const engine::Vector3 centre = trigger->transform()->TransformPoint(trigger->center());
    // The half size is not scaled or turned, yet it is compared with offsets in world space below,
    // so the corner test relies on a trigger object that is unscaled and aligned to the axes.
    const engine::Vector3 half = trigger->size() * 0.5f;
    size_t onTrack = 0, onBox = 0;
    for (const engine::LineVertex& v : lines) {
        // The spline is evaluated in its own space, so the line end is taken there before the
        // nearest point is sought. The track is tested first: a box corner within 0.01 of it would
        // count as track and leave the box short of 24.
        const engine::Vector3 local = spline->transform()->InverseTransformPoint(v.position);
        const engine::Vector3 nearest = spline->EvaluatePosition(spline->GetNearestParameter(local));
        const engine::Vector3 d = v.position - centre;
        // A corner lies half a size from the centre on all three axes, whatever the signs: with a
        // half size of (1, 2, 3), the offset (-1, 2, -3) passes and (0, 2, 3) does not.
        const bool corner = std::abs(std::abs(d.x) - half.x) < 1e-4f &&
                            std::abs(std::abs(d.y) - half.y) < 1e-4f &&
                            std::abs(std::abs(d.z) - half.z) < 1e-4f;
        if ((nearest - local).magnitude() < 1e-2f)
            ++onTrack;
        else if (corner)
            ++onBox;
        else
            ADD_FAILURE() << "a line end off the track and off the trigger: " << v.position;
    }
    // Twelve edges have two ends each, so each of the eight corners is counted three times.
    EXPECT_EQ(onBox, 24u) << "the trigger's twelve edges";
    // The cast rounds down: a track of 10.3 asks for at least 20 line ends.
    EXPECT_GE(onTrack, static_cast<size_t>(2 * spline->Length())) << "the track, twice a metre";
}

}  // namespace
}  // namespace enginetest
