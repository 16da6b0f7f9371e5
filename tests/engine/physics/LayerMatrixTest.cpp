/*
 * Checks that the layer matrix in a project file decides which pairs meet in both the 3-D and the
 * 2-D world, and how later changes at run time mix with it. A test loads the file, puts a body
 * inside a trigger with Overlap3D or Overlap2D, runs Step and compares what the TriggerLog on the
 * body has seen. The settings are static and outlive a test, so they are put back to defaults both
 * before and after each one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

using engine::GameObject;
using engine::Physics;
using engine::Physics2D;
using engine::ProjectSettings;
using engine::Vector3;

constexpr int WATER = 4, OBSTACLE = 8, CHARACTER = 9;  // as the test project file names them

// Writes "enter"/"exit" for the triggers its object meets, in 2-D and 3-D.
struct TriggerLog : engine::Behaviour {
    // Kept in order of arrival and never cleared, so a test compares the whole history. The 2-D
    // and 3-D handlers write the same words, which lets both worlds share one expected list.
    std::vector<std::string> seen;
    void OnTriggerEnter(engine::Collider&) override { seen.push_back("enter"); }
    void OnTriggerExit(engine::Collider&) override { seen.push_back("exit"); }
    void OnTriggerEnter2D(engine::Collider2D&) override { seen.push_back("enter"); }
    void OnTriggerExit2D(engine::Collider2D&) override { seen.push_back("exit"); }
};

class LayerMatrixTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ProjectSettings::ResetToDefaults();
        Physics2D::ResetToDefaults();
        // Overlap2D leaves gravity on for its body, unlike Overlap3D, so the 2-D world itself must
        // have none or the runner would drift out of the gate.
        Physics2D::SetGravity({0, 0});
        engine::Time::SetFixedDeltaTime(0.02f);
    }
    void TearDown() override {
        // The scene goes first, so no world is still running when the settings change under it.
        EngineTest::TearDown();
        ProjectSettings::ResetToDefaults();
        Physics2D::ResetToDefaults();
    }
    // Character-Water pairs never meet there.
    static bool LoadProject() {
        return ProjectSettings::Load(std::string(TESSEL_TEST_DATA_DIR) + "/physics/ProjectSettings.json");
    }
    // A frame exactly one fixed step long, so that physics advances by a single step.
    void Step() { Frame(engine::Time::fixedDeltaTime()); }

    // A trigger on `gateLayer` and a gravity-free dynamic body on the character layer inside it.
    static TriggerLog* Overlap3D(int gateLayer) {
        // Neither object is given a position, so both sit at the origin and overlap from the
        // start. The enter is due at the first step, without any movement.
        GameObject* gate = GameObject::Create("Gate");
        gate->SetLayer(gateLayer);
        auto* box = gate->AddComponent<engine::BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
        GameObject* runner = GameObject::Create("Runner");
        runner->SetLayer(CHARACTER);
        runner->AddComponent<engine::CapsuleCollider>();
        runner->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        return runner->AddComponent<TriggerLog>();
    }
    // Same arrangement in 2-D, with the collider's default size. The log sits on the runner, so it
    // records the gate.
    static TriggerLog* Overlap2D(int gateLayer) {
        GameObject* gate = GameObject::Create("Gate");
        gate->SetLayer(gateLayer);
        auto* box = gate->AddComponent<engine::BoxCollider2D>();
        box->SetIsTrigger(true);
        GameObject* runner = GameObject::Create("Runner");
        runner->SetLayer(CHARACTER);
        runner->AddComponent<engine::Rigidbody2D>();
        runner->AddComponent<engine::CircleCollider2D>();
        return runner->AddComponent<TriggerLog>();
    }
};

TEST_F(LayerMatrixTest, BothWorldsStartFromTheProjectFile) {
    ASSERT_TRUE(LoadProject());
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(CHARACTER, WATER));
    // Asked in the opposite order from the 3-D check: a pair has to read the same either way
    // round.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(WATER, CHARACTER));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(CHARACTER, OBSTACLE));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(CHARACTER, OBSTACLE));

    struct Case {
        bool twoD;
        int gateLayer;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {false, WATER, {}},
        {false, OBSTACLE, {"enter"}},
        {true, WATER, {}},
        {true, OBSTACLE, {"enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.twoD ? "2-D" : "3-D") + " gate on layer " + std::to_string(c.gateLayer));
        TriggerLog* log = c.twoD ? Overlap2D(c.gateLayer) : Overlap3D(c.gateLayer);
        Step();
        EXPECT_EQ(log->seen, c.seen);
        // Gives the next case an empty scene, so that this gate cannot meet its runner. The log
        // belongs to the old scene and must not be read after this.
        engine::Runtime::Reset();
        engine::SceneManager::CreateScene("Test");
    }
}

TEST_F(LayerMatrixTest, RunTimeChangesStayInTheirOwnWorldUntilTheProjectIsLoadedAgain) {
    ASSERT_TRUE(LoadProject());
    // The two worlds are changed in opposite directions on different pairs: 3-D starts to ignore
    // Obstacle, 2-D stops ignoring Water. A change leaking from one into the other, or into the
    // project's matrix, shows up in the checks below.
    Physics::IgnoreLayerCollision(CHARACTER, OBSTACLE);
    Physics2D::IgnoreLayerCollision(CHARACTER, WATER, false);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(OBSTACLE, CHARACTER));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(OBSTACLE, CHARACTER));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(WATER, CHARACTER));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(WATER, CHARACTER));
    // The project's own matrix is what the file said.
    EXPECT_TRUE(ProjectSettings::LayersCollide(CHARACTER, OBSTACLE));
    EXPECT_FALSE(ProjectSettings::LayersCollide(CHARACTER, WATER));

    // The second load has to overwrite both changes, the added ignore as well as the lifted one.
    ASSERT_TRUE(LoadProject());
    for (bool twoD : {false, true}) {
        SCOPED_TRACE(twoD ? "2-D" : "3-D");
        auto ignored = [twoD](int a, int b) {
            return twoD ? Physics2D::GetIgnoreLayerCollision(a, b) : Physics::GetIgnoreLayerCollision(a, b);
        };
        EXPECT_FALSE(ignored(CHARACTER, OBSTACLE));
        EXPECT_TRUE(ignored(CHARACTER, WATER));
    }
}

TEST_F(LayerMatrixTest, A2DWorldUnderWayTakesANewProjectMatrixAtItsNextStep) {
    // No project is loaded yet, and under the defaults Character and Water do meet.
    TriggerLog* log = Overlap2D(WATER);
    Step();
    EXPECT_THAT(log->seen, ::testing::ElementsAre("enter"));
    ASSERT_TRUE(LoadProject());  // Character-Water now ignored: the pair ends
    Step();
    EXPECT_THAT(log->seen, ::testing::ElementsAre("enter", "exit"));
    // Nothing has moved, so lifting the ignore alone must bring the pair back as a fresh enter.
    Physics2D::IgnoreLayerCollision(CHARACTER, WATER, false);
    Step();
    EXPECT_THAT(log->seen, ::testing::ElementsAre("enter", "exit", "enter"));
}

TEST_F(LayerMatrixTest, LayersOutsideTheRangeAreRefused) {
    std::vector<std::string> errors;
    // Takes in errors alone, so that warnings or plain messages cannot upset the exact list
    // checked below.
    engine::Delegate<engine::Debug::LogMessageHandler> listener{
        [&](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(message);
        }};
    engine::Debug::SetStderrEnabled(false);
    engine::Debug::logMessageReceived().Subscribe(listener);
    // One below the lowest layer and, in the next call, one above the highest: the valid range is
    // 0 to 31.
    Physics::IgnoreLayerCollision(-1, 3);
    Physics::IgnoreLayerCollision(3, 32);
    // The listener writes to a local vector, so it has to be gone before the test returns.
    engine::Debug::logMessageReceived().Unsubscribe(listener);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_THAT(errors, ::testing::ElementsAre(::testing::HasSubstr("got -1 and 3"),
                                               ::testing::HasSubstr("got 3 and 32")));
    // A refused call must leave the valid layer it named untouched.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 32));  // never collides
}

}  // namespace
