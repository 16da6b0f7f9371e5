/*
 * Loads the scenes "Good" and "Broken" through SceneManager and compares the outcome with values
 * that mirror the content files, so a change in those files has to be matched here. The tests for
 * a good scene load it first, then walk from the root objects to children, components and fields.
 * References are compared by pointer, which shows that they lead to the objects just built. The
 * failure tests check that a refused load leaves the earlier state alone and adds one error.
 * CallLog() and m_errors collect what happens during a load, and the tests clear them where an
 * earlier entry would spoil a count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "ContentFixture.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Object.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace contenttest {
namespace {

using engine::GameObject;
using engine::SceneManager;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SceneLoadTest : public ContentTest {
protected:
    // Searches the roots of the active scene and returns the first match, not looking at children.
    // The tests use the result without a null check, so the name has to be a root of the scene
    // loaded before.
    GameObject* Root(const std::string& name) {
        for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
            if (root->name == name) return root;
        return nullptr;
    }
};

TEST_F(SceneLoadTest, BuildsTheHierarchyInFileOrder) {
    // The assertion ends the test on a failed load, since the lines below index into objects that
    // would not exist.
    ASSERT_TRUE(SceneManager::LoadScene("Good")) << Errors();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Good");
    auto roots = SceneManager::GetActiveScene()->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name, "Player");
    EXPECT_EQ(roots[1]->name, "Camera");

    GameObject* player = roots[0];
    ASSERT_EQ(player->children().size(), 2u);
    EXPECT_EQ(player->children()[0]->name, "Weapon");
    EXPECT_EQ(player->children()[1]->name, "Hat");
    GameObject* weapon = player->children()[0].get();
    ASSERT_EQ(weapon->children().size(), 1u);
    EXPECT_EQ(weapon->children()[0]->name, "Gem");  // listed before its parent in the file

    EXPECT_TRUE(player->CompareTag("Player"));
    // The expected number is looked up by the layer's name in the project settings, so renumbering
    // the layers does not break this check.
    EXPECT_EQ(player->layer(), engine::ProjectSettings::NameToLayer("Character"));
    EXPECT_EQ(roots[1]->layer(), 5);
    // activeSelf is the object's own flag, while activeInHierarchy also depends on its parents, so
    // the next line shows that the player is active too.
    EXPECT_FALSE(player->children()[1]->activeSelf());
    EXPECT_TRUE(weapon->activeInHierarchy());

    engine::Transform* t = player->transform();
    EXPECT_EQ(t->localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(t->localRotation(), engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(t->localScale(), engine::Vector3(2, 2, 2));
    EXPECT_EQ(weapon->transform()->localPosition(), engine::Vector3(0.5f, 0, 0));
    EXPECT_EQ(weapon->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(weapon->GetComponent<Marker>()->m_weight, 5);
    EXPECT_FALSE(player->GetComponent<Receiver>()->enabled());
}

TEST_F(SceneLoadTest, ReadsEveryFieldKind) {
    ASSERT_TRUE(SceneManager::LoadScene("Good")) << Errors();
    Mover* m = Root("Player")->GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_label, "player");  // a field of the base class
    EXPECT_TRUE(m->m_flag);
    EXPECT_EQ(m->m_count, -7);
    // This is 2^53 + 1. Passing it through a double on the way would give 9007199254740992.
    EXPECT_EQ(m->m_big, 9007199254740993LL);  // beyond what a double holds exactly
    EXPECT_FLOAT_EQ(m->m_speed, 8.0f);
    EXPECT_DOUBLE_EQ(m->m_precise, 0.1);
    // The two escaped bytes are the UTF-8 form of one accented letter. The second escape ends at
    // the l because l is no hex digit; a letter from a to f there would be read as part of it.
    EXPECT_EQ(m->m_text, "h\xc3\xa9llo");
    EXPECT_EQ(m->m_mood, Mood::Angry);
    EXPECT_EQ(m->m_v2, engine::Vector2(1, 2));
    EXPECT_EQ(m->m_v3, engine::Vector3(1, 0, 3));
    EXPECT_EQ(m->m_v4, engine::Vector4(1, 2, 3, 4));
    EXPECT_EQ(m->m_rotation, engine::Quaternion::identity());
    // Quaternion equality takes q and -q as the same rotation, so w is checked separately to pin
    // the sign.
    EXPECT_NEAR(m->m_rotation.w, 1.0f, 1e-6f);  // normalised
    // The expected alpha is 128 / 255, about 0.502, which is not the same as 0.5.
    EXPECT_EQ(m->m_color, engine::Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(m->m_rect.width, 3.0f);
    EXPECT_EQ(m->m_rect.height, 4.0f);
    EXPECT_THAT(m->m_numbers, ElementsAre(1, 2, 3));
    ASSERT_EQ(m->m_path.size(), 2u);
    EXPECT_EQ(m->m_path[0].position, engine::Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(m->m_path[0].wait, 0.5f);
    EXPECT_EQ(m->m_path[1].wait, 2.0f);
    EXPECT_EQ(m->m_path[1].marker, nullptr);
    EXPECT_EQ(m->m_maybe, std::optional<std::string>("present"));
    // The same optional field is filled on the player and empty on the camera, so both outcomes
    // are covered by one scene.
    EXPECT_EQ(Root("Camera")->GetComponent<Mover>()->m_maybe, std::nullopt);
}

TEST_F(SceneLoadTest, ResolvesReferencesAcrossTheFileAndToAssets) {
    ASSERT_TRUE(SceneManager::LoadScene("Good")) << Errors();
    GameObject* player = Root("Player");
    GameObject* camera = Root("Camera");
    GameObject* weapon = player->children()[0].get();
    GameObject* hat = player->children()[1].get();
    GameObject* gem = weapon->children()[0].get();
    Mover* m = player->GetComponent<Mover>();

    EXPECT_EQ(m->m_target.Get(), camera);
    EXPECT_EQ(m->m_buddy.Get(), gem->GetComponent<Mover>());  // a component by its own id, defined earlier
    EXPECT_EQ(m->m_anchor.Get(), weapon->transform());
    ASSERT_EQ(m->m_targets.size(), 3u);
    EXPECT_EQ(m->m_targets[0].Get(), weapon);
    // A null entry keeps its place in the list: the size stays 3 and the gem stays at index 2.
    EXPECT_EQ(m->m_targets[1].Get(), nullptr);
    EXPECT_EQ(m->m_targets[2].Get(), gem);
    EXPECT_EQ(m->m_path[0].marker.Get(), hat);
    Mover* cameraMover = camera->GetComponent<Mover>();
    EXPECT_EQ(cameraMover->m_buddy.Get(), m);  // back to an earlier object
    EXPECT_EQ(cameraMover->m_anchor.Get(), player->transform());

    // Assets come through the cache.
    EXPECT_EQ(m->m_prefab.Get(), engine::Resources::Load<GameObject>("Prefabs/Crate"));
    // Asserted because the next line reads through the reference.
    ASSERT_TRUE(m->m_palette);
    EXPECT_EQ(m->m_palette->m_title, "Warm");
    EXPECT_EQ(m->m_palette.Get(), engine::Resources::Load<Palette>("Data/Palette"));
    // The prefab is a template and belongs to no scene, unlike the objects built from the scene
    // file.
    EXPECT_EQ(m->m_prefab->scene(), nullptr);
}

TEST_F(SceneLoadTest, WakesInTreeOrderAfterEveryFieldIsRead) {
    ASSERT_TRUE(SceneManager::LoadScene("Good")) << Errors();
    // After-load hooks run in file order while nothing is awake; the inactive hat does not wake.
    // The template's own components never wake.
    std::vector<std::string> log;
    // The log also holds entries that name crate or lid. They are dropped so that the expected
    // list covers the scene's own objects alone.
    for (const std::string& entry : CallLog())
        if (entry.find("crate") == std::string::npos && entry.find("lid") == std::string::npos)
            log.push_back(entry);
    // The gem comes before the player in the first group because the file lists it earlier, and
    // after the player in the second because it sits below the player in the tree. Awake and
    // OnEnable run as a pair for one object before the next object wakes.
    EXPECT_THAT(log, ElementsAre("AfterLoad gem", "AfterLoad player", "AfterLoad camera", "AfterLoad hat",
                                 "Awake Player player", "OnEnable Player player", "Awake Gem gem",
                                 "OnEnable Gem gem", "Awake Camera camera", "OnEnable Camera camera"));
    EXPECT_EQ(Root("Player")->GetComponent<Mover>()->m_afterLoadCalls, 1);
}

TEST_F(SceneLoadTest, ABadSceneLeavesTheCurrentOneAndCreatesNothing) {
    ASSERT_TRUE(SceneManager::LoadScene("Good")) << Errors();
    engine::Scene* good = SceneManager::GetActiveScene();
    // The count is taken after the good load, so any object left over from the failed load below
    // makes the two numbers differ.
    int before = engine::Object::LiveObjectCount();
    CallLog().clear();

    EXPECT_FALSE(SceneManager::LoadScene("Broken"));
    // Comparing pointers shows that the scene is the very same one and was not loaded again.
    EXPECT_EQ(SceneManager::GetActiveScene(), good);
    EXPECT_EQ(engine::Object::LiveObjectCount(), before);
    EXPECT_TRUE(CallLog().empty());
    // More than four would mean that movers from Broken had outlived the failed load.
    EXPECT_EQ(engine::FindObjectsOfType<Mover>(true).size(), 4u);  // Good's movers only
    // One fault gives one message, which leads from the file to the object, its id, the component,
    // the field and then the reason.
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(
        m_errors[0],
        "content/Scenes/Broken.scene.json: object \"Player\" (id 3), component Mover, field \"m_speed\": "
        "expected a number, got text");
}

TEST_F(SceneLoadTest, MissingAndEscapingSceneNamesAreRefused) {
    for (const char* name : {"Nowhere", "../Resources/Prefabs/Crate", "/etc/passwd", "", "Scenes\\Good"}) {
        // Cleared for each name, because exactly one error per refused name is expected below.
        m_errors.clear();
        EXPECT_FALSE(SceneManager::LoadScene(name)) << name;
        ASSERT_EQ(m_errors.size(), 1u) << name;
        EXPECT_THAT(m_errors[0], HasSubstr("cannot be loaded")) << name;
    }
    // A refused load leaves no scene registered under the name that was asked for.
    EXPECT_EQ(SceneManager::GetSceneByName("Nowhere"), nullptr);
}

}  // namespace
}  // namespace contenttest
