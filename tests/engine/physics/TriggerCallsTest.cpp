/*
 * Checks the path from an authored trigger to a method named in content. TriggerRelay receives
 * OnTriggerEnter and passes the collider to its m_events calls, which content binds by object,
 * component and method name; ShrinkTarget keeps what arrives. Both types are registered in SetUp,
 * before a scene or template that names them is loaded. Two tests drive a runner through the
 * Trigger3D scene, and the last feeds bad bindings to the loader and reads its errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentFixture.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/PersistentCalls.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace physicstest {
namespace {

using engine::Collider;
using engine::GameObject;
using ::testing::HasSubstr;

// Hands every collider that enters its trigger to the calls bound in content.
class TriggerRelay : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<TriggerRelay>& type) {
        type.Base<engine::Behaviour>();
        // The string is the field's key in content, as in the JSON of the last test, so the two
        // must stay the same.
        type.Field("m_events", &TriggerRelay::m_events);
    }
    engine::PersistentCalls<Collider&> m_events;

protected:
    void OnTriggerEnter(Collider& other) override { m_events.Invoke(other); }
};

// An obstacle that reacts to whatever enters its range.
class ShrinkTarget : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<ShrinkTarget>& type) {
        type.Base<engine::Behaviour>();
        // Content binds by these strings, so a method left out here can't be named in a binding.
        type.Method("OnEnableShrinkTriggerEnter", &ShrinkTarget::OnEnableShrinkTriggerEnter);
        type.Method("OnlyBoxes", &ShrinkTarget::OnlyBoxes);
    }
    void OnEnableShrinkTriggerEnter(Collider& other) { entered.push_back(&other); }
    // Narrower than what a trigger can hand on.
    void OnlyBoxes(engine::BoxCollider& box) { entered.push_back(&box); }
    // Pointers are kept, with duplicates, so a test can tell which collider arrived and that it
    // arrived once.
    std::vector<Collider*> entered;
};

class TriggerCalls3DTest : public contenttest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        engine::TypeRegistry::Register<TriggerRelay>();
        engine::TypeRegistry::Register<ShrinkTarget>();
        engine::Time::SetFixedDeltaTime(1.0f / 50.0f);
    }
    void TearDown() override {
        ContentTest::TearDown();
        engine::Time::SetFixedDeltaTime(0.02f);
    }
    // Looks at the active scene's root objects, not at their children, and gives the first match
    // or null.
    GameObject* Root(const std::string& name) {
        for (GameObject* o : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (o->name == name) return o;
        return nullptr;
    }
    // Runs the runner from x = -5 to x = 5 through the range (x in -1..1), 0.1 per step.
    void RunThrough(engine::Rigidbody* body) {
        // Targets are absolute, from -4.9 at i = 1 to 5.0 at i = 100, so errors don't add up. A
        // frame lasts one fixed step, which lets the body follow each target before the next is
        // set.
        for (int i = 1; i <= 100; ++i) {
            body->MovePosition(engine::Vector3(-5.0f + 0.1f * static_cast<float>(i), 0, 0));
            Frame(engine::Time::fixedDeltaTime());
        }
    }
};

TEST_F(TriggerCalls3DTest, EnteringAnAuthoredTriggerCallsTheBoundMethodOnceWithTheEnteringCollider) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Trigger3D")) << Errors();
    GameObject* runner = Root("Runner");
    GameObject* obstacle = Root("Obstacle");
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(obstacle, nullptr);
    auto* body = runner->GetComponent<engine::Rigidbody>();
    auto* capsule = runner->GetComponent<engine::CapsuleCollider>();
    auto* target = obstacle->GetComponent<ShrinkTarget>();
    EXPECT_FLOAT_EQ(body->mass(), 70.0f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_FLOAT_EQ(capsule->center().y, 1.0f);

    RunThrough(body);
    ASSERT_EQ(target->entered.size(), 1u);
    EXPECT_EQ(target->entered[0], capsule);
    EXPECT_NEAR(runner->transform()->position().x, 5.0f, 1e-3f);  // a trigger stops nothing
    EXPECT_TRUE(m_errors.empty()) << Errors();
}

// The copy at x = 3 lies on the runner's way, apart from the original. If its binding still
// pointed at the original's ShrinkTarget, that list would hold the capsule twice and the copy's
// would be empty.
TEST_F(TriggerCalls3DTest, ACopiedObstacleCallsItsOwnCopy) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Trigger3D")) << Errors();
    GameObject* runner = Root("Runner");
    GameObject* obstacle = Root("Obstacle");
    GameObject* copy =
        engine::Instantiate(obstacle, engine::Vector3(3, 0, 0), engine::Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    RunThrough(runner->GetComponent<engine::Rigidbody>());
    auto* capsule = runner->GetComponent<engine::CapsuleCollider>();
    EXPECT_THAT(obstacle->GetComponent<ShrinkTarget>()->entered, ::testing::ElementsAre(capsule));
    EXPECT_THAT(copy->GetComponent<ShrinkTarget>()->entered, ::testing::ElementsAre(capsule));
}

TEST_F(TriggerCalls3DTest, BindingsThatCannotTakeTheColliderAreLoadErrors) {
    struct Case {
        const char* method;
        const char* fragment;
    };
    // The first method exists but takes a BoxCollider, while the relay hands on a Collider; the
    // second isn't described at all.
    const Case cases[] = {
        {"OnlyBoxes", "OnlyBoxes"},
        {"NoSuchMethod", "NoSuchMethod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Drops the previous case's error, or the count below would be 2.
        m_errors.clear();
        const std::string text =
            std::string(R"({"objects": [{"id": 1, "name": "Gate", "components": [)") +
            R"({"type": "ShrinkTarget", "id": 5}, {"type": "BoxCollider", "fields": {"isTrigger": true}},)" +
            R"({"type": "TriggerRelay", "fields": {"m_events": [{"target": {"ref": 1, "component": "ShrinkTarget"}, "method": ")" +
            c.method + R"("}]}}]}]})";
        // One bad binding makes the whole template come back null.
        EXPECT_EQ(engine::ContentLoader::ReadTemplate(text, "gate.json"), nullptr);
        ASSERT_EQ(m_errors.size(), 1u) << Errors();
        // The message has to lead an author to the spot: source name, object, id, field and
        // method.
        EXPECT_THAT(m_errors[0], HasSubstr("gate.json: object \"Gate\" (id 1), component"));
        EXPECT_THAT(m_errors[0], HasSubstr("m_events"));
        EXPECT_THAT(m_errors[0], HasSubstr(c.fragment));
    }
}

}  // namespace
}  // namespace physicstest
