/*
 * Loads an animated hero from scene text and checks that its controller and clips arrive through
 * content and drive the right objects. The good cases read the same scene, hand the root to the
 * active scene and then run frames, unload unused assets or instantiate a copy. The bad cases read
 * single assets, or a scene naming an asset that can't be loaded, and check the error text.
 * Messages collect in m_errors, which the table test empties before each case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimTestTypes.h"
#include "content/ContentFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

// Registers Tint, which the hero scene uses and which one of the bad clips must find before its
// property can be refused.
class AnimatorContentTest : public contenttest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        animtest::RegisterAnimTestTypes();
    }
};

// Hand hangs under Body and Body under Hero, linked by id. From the Animator on Hero, Hand is
// therefore at "Body/Hand".
const char* const HERO_SCENE = R"({"objects": [
  {"id": 1, "name": "Hero", "components": [
    {"type": "Animator", "fields": {"m_controller": {"asset": "Anim/Hero"}, "m_speed": 1}}]},
  {"id": 2, "name": "Body", "parent": 1},
  {"id": 3, "name": "Hand", "parent": 2, "components": [{"type": "Tint", "fields": {"m_color": "#336699"}}]}
]})";

TEST_F(AnimatorContentTest, AControllerAndItsClipsComeFromContent) {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(HERO_SCENE, "hero.json", roots)) << Errors();
    // Taken before the unique_ptr moves into the scene, since roots[0] is empty afterwards.
    engine::GameObject* hero = roots.at(0).get();
    engine::SceneManager::GetActiveScene()->AddRoot(std::move(roots[0]));
    auto* animator = hero->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
    engine::Transform* hand = hero->transform()->Find("Body/Hand");
    auto* tint = hand->gameObject()->GetComponent<animtest::Tint>();

    // The default state, from the file.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Slide"));
    EXPECT_TRUE(animator->HasState(0, engine::Animator::StringToHash("Empty")));
    Frame(0.25);
    EXPECT_NEAR(hand->localPosition().x, 2.5f, 1e-4f);

    animator->Play("Fade");
    Frames(2, 0.25);  // at state speed 2: 1 s of a 2 s clip
    // Tint's colour in the scene text has no alpha part; the value comes from the clip, halfway
    // through its fade.
    EXPECT_NEAR(tint->m_color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    // Fade doesn't drive the position, so the 2.5 left by Slide must not linger.
    EXPECT_NEAR(hand->localPosition().x, 0.0f, 1e-5f) << "back at its rest value";
    EXPECT_TRUE(m_errors.empty()) << Errors();
}

TEST_F(AnimatorContentTest, ClipsInUseSurviveUnloadingUnusedAssets) {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(HERO_SCENE, "hero.json", roots)) << Errors();
    // The hero has to live in the scene during the unload: its Animator refers to the controller,
    // and the controller's states refer to the clips.
    engine::SceneManager::GetActiveScene()->AddRoot(std::move(roots[0]));
    ASSERT_TRUE(engine::Resources::IsLoaded("Anim/Slide"));
    engine::Resources::UnloadUnusedAssets();
    EXPECT_TRUE(engine::Resources::IsLoaded("Anim/Hero"));
    EXPECT_TRUE(engine::Resources::IsLoaded("Anim/Slide")) << "the controller's states keep their clips";
    EXPECT_TRUE(engine::Resources::IsLoaded("Anim/Fade"));
}

TEST_F(AnimatorContentTest, ACopyAnimatesItsOwnTree) {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(HERO_SCENE, "hero.json", roots)) << Errors();
    engine::GameObject* hero = engine::SceneManager::GetActiveScene()->AddRoot(std::move(roots[0]));
    engine::GameObject* copy = engine::Instantiate(hero);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<engine::Animator>();
    // The copy shares the controller asset; only the objects it animates are its own.
    EXPECT_EQ(copied->runtimeAnimatorController(),
              hero->GetComponent<engine::Animator>()->runtimeAnimatorController());
    // With the original switched off, movement in the copy can come only from the copy's own
    // animator. If it had kept the original's targets, the hero's hand would move instead.
    hero->GetComponent<engine::Animator>()->SetEnabled(false);
    Frame(0.25);
    EXPECT_NEAR(copy->transform()->Find("Body/Hand")->localPosition().x, 2.5f, 1e-4f);
    EXPECT_EQ(hero->transform()->Find("Body/Hand")->localPosition().x, 0.0f);
}

TEST_F(AnimatorContentTest, BadControllersAndClipsAreLoadErrorsNamingTheField) {
    // Each row is one whole asset with a single mistake, and the pieces of text that must all
    // appear in the resulting message.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> fragments;
    } cases[] = {
        {"unknown default state",
         R"({"type": "AnimatorController", "fields": {"m_layers": [{"m_name": "Base", "m_defaultState": "Run",
             "m_states": [{"m_name": "Idle"}]}]}})",
         {"m_layers", "[0]", "m_defaultState", "no state named \"Run\""}},
        {"two states of one name",
         R"({"type": "AnimatorController", "fields": {"m_layers": [{"m_states": [{"m_name": "Idle"},
             {"m_name": "Idle"}]}]}})",
         {"m_states", "[1]", "m_name", "a second state named \"Idle\""}},
        {"a state without a name",
         R"({"type": "AnimatorController", "fields": {"m_layers": [{"m_states": [{"m_loop": true}]}]}})",
         {"m_states", "[0]", "m_name", "needs a name"}},
        {"a clip that is not a clip",
         R"({"type": "AnimatorController", "fields": {"m_layers": [{"m_states": [{"m_name": "A",
             "m_clip": {"asset": "Data/Palette"}}]}]}})",
         {"m_clip"}},
        {"an unknown transform channel",
         R"({"type": "AnimationClip", "fields": {"m_curves": [{"path": "", "property": "position.x", "curve": []}]}})",
         {"m_curves", "[0]", "property", "\"position.x\" is not a transform channel"}},
        {"an unknown component class",
         R"({"type": "AnimationClip", "fields": {"m_curves": [{"type": "Picture", "property": "color.a", "curve": []}]}})",
         {"m_curves", "[0]", "type", "no component class \"Picture\""}},
        {"a property the class does not animate",
         R"({"type": "AnimationClip", "fields": {"m_curves": [{"type": "Tint", "property": "alpha", "curve": []}]}})",
         {"m_curves", "[0]", "property", "Tint has no animatable property \"alpha\""}},
        {"keys out of order",
         R"({"type": "AnimationClip", "fields": {"m_curves": [{"property": "active", "curve": [
             {"time": 1, "value": 0}, {"time": 0, "value": 1}]}]}})",
         {"m_curves", "curve", "[1]", "increasing time order"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_errors.clear();
        // A bad asset yields null, not a partly filled object.
        EXPECT_EQ(engine::ContentLoader::ReadDataAsset(c.text, "bad.asset.json"), nullptr);
        ASSERT_FALSE(m_errors.empty());
        // Checks the last message only, so the line that locates the mistake must be reported
        // last.
        const std::string& line = m_errors.back();
        EXPECT_THAT(line, ::testing::StartsWith("bad.asset.json"));
        // Indices in messages count from 0: "[1]" is the second of the two Idle states, and in the
        // last case the key that steps back in time.
        for (const std::string& f : c.fragments) EXPECT_THAT(line, ::testing::HasSubstr(f));
    }
}

TEST_F(AnimatorContentTest, ABadControllerFailsTheSceneThatNamesIt) {
    // A broken asset is reported with its own file when a scene refers to it.
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    // The scene itself is well formed; the load fails because the asset it names can't be had. The
    // checks look for the scene's file and the field holding the reference, so an author can find
    // the place to correct.
    EXPECT_FALSE(engine::ContentLoader::ReadObjects(
        R"({"objects": [{"id": 1, "name": "Hero", "components": [{"type": "Animator",
             "fields": {"m_controller": {"asset": "Anim/Missing"}}}]}]})",
        "hero.json", roots));
    ASSERT_FALSE(m_errors.empty());
    EXPECT_THAT(m_errors.back(), ::testing::HasSubstr("hero.json"));
    EXPECT_THAT(m_errors.back(), ::testing::HasSubstr("m_controller"));
}

}  // namespace
