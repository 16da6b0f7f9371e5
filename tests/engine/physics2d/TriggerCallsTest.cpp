/*
 * Checks that trigger events reach methods bound in content data rather than in code. A relay
 * component passes the entering collider to its list of persistent calls, and a target component
 * records what it receives. The scene is loaded by name, a kinematic runner is moved through the
 * trigger, and the target's record is compared with the runner's collider. The last test feeds
 * templates with bad physics values to the loader and checks the error text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentFixture.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/PersistentCalls.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace physics2dtest {
namespace {

using engine::Collider2D;
using engine::GameObject;
using ::testing::HasSubstr;

// Hands every collider that enters its trigger to the calls bound in content.
class TriggerRelay2D : public engine::Behaviour {
public:
    // Content refers to the field by this string, so changing it would cut existing content off
    // from m_events. Naming the base brings in what Behaviour describes itself.
    static void Describe(engine::TypeBuilder<TriggerRelay2D>& type) {
        type.Base<engine::Behaviour>();
        type.Field("m_events", &TriggerRelay2D::m_events);
    }
    // Filled by the loader from content. Each call receives the collider by reference, so the
    // bound method sees the very object that entered.
    engine::PersistentCalls<Collider2D&> m_events;

protected:
    void OnTriggerEnter2D(Collider2D& other) override { m_events.Invoke(other); }
};

// An obstacle that reacts to whatever enters its range.
class ShrinkTarget2D : public engine::Behaviour {
public:
    // A persistent call finds its method by name, so the method has to be described here before
    // content can bind to it.
    static void Describe(engine::TypeBuilder<ShrinkTarget2D>& type) {
        type.Base<engine::Behaviour>();
        type.Method("OnEnableShrinkTriggerEnter", &ShrinkTarget2D::OnEnableShrinkTriggerEnter);
    }
    void OnEnableShrinkTriggerEnter(Collider2D& other) { entered.push_back(&other); }
    // Pointers are kept without ownership and hold just as long as the colliders live. Repeated
    // calls are not merged, so the size is the number of calls.
    std::vector<Collider2D*> entered;
};

class TriggerCallsTest : public contenttest::ContentTest {
protected:
    // Both types have to be registered before a scene is loaded, or the loader could not match the
    // component names to them.
    void SetUp() override {
        ContentTest::SetUp();
        engine::TypeRegistry::Register<TriggerRelay2D>();
        engine::TypeRegistry::Register<ShrinkTarget2D>();
        engine::Time::SetFixedDeltaTime(1.0f / 50.0f);
    }
    // Looks at root objects of the active scene, not at children. The first match wins, and
    // nullptr means there is none.
    GameObject* Root(const std::string& name) {
        for (GameObject* o : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (o->name == name) return o;
        return nullptr;
    }
};

TEST_F(TriggerCallsTest, EnteringAnAuthoredTriggerCallsTheBoundMethodOnceWithTheEnteringCollider) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Trigger2D")) << Errors();
    GameObject* runner = Root("Runner");
    GameObject* obstacle = Root("Obstacle");
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(obstacle, nullptr);
    auto* body = runner->GetComponent<engine::Rigidbody2D>();
    auto* feet = runner->GetComponent<engine::CircleCollider2D>();
    auto* target = obstacle->GetComponent<ShrinkTarget2D>();
    // These values come from the scene, so they confirm that the authored fields were applied
    // before the run depends on them.
    EXPECT_FLOAT_EQ(body->mass(), 70.0f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(feet->offset().y, 0.5f);

    // Run from x = -5 to x = 5 through the range (x in -1..1), 0.1 per step.
    for (int i = 1; i <= 100; ++i) {
        body->MovePosition(engine::Vector2(-5.0f + 0.1f * static_cast<float>(i), 0));
        Frame(engine::Time::fixedDeltaTime());
    }
    // Asserted rather than expected, because the next line reads element 0. One entry for the
    // whole pass means that staying inside the range does not call again.
    ASSERT_EQ(target->entered.size(), 1u);
    EXPECT_EQ(target->entered[0], feet);
    EXPECT_NEAR(runner->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_TRUE(m_errors.empty()) << Errors();
}

TEST_F(TriggerCallsTest, ACopiedObstacleCallsItsOwnCopy) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Trigger2D")) << Errors();
    GameObject* runner = Root("Runner");
    GameObject* obstacle = Root("Obstacle");
    // The copy stands at x = 3, on the runner's way to x = 5, so a single run passes both
    // triggers.
    GameObject* copy =
        engine::Instantiate(obstacle, engine::Vector3(3, 0, 0), engine::Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    auto* body = runner->GetComponent<engine::Rigidbody2D>();
    for (int i = 1; i <= 100; ++i) {
        body->MovePosition(engine::Vector2(-5.0f + 0.1f * static_cast<float>(i), 0));
        Frame(engine::Time::fixedDeltaTime());
    }
    auto* feet = runner->GetComponent<engine::CircleCollider2D>();
    // The copied binding must point to the copy's own target. If it still pointed to the original,
    // the obstacle would hold the feet twice and the copy nothing.
    EXPECT_THAT(obstacle->GetComponent<ShrinkTarget2D>()->entered, ::testing::ElementsAre(feet));
    EXPECT_THAT(copy->GetComponent<ShrinkTarget2D>()->entered, ::testing::ElementsAre(feet));
}

TEST_F(TriggerCallsTest, BadPhysicsValuesAreLoadErrorsNamingFileObjectAndField) {
    struct Case {
        const char* component;
        const char* fields;
        const char* fragment;
    };
    // Each row has a single bad value, so one error is expected. In the last row the reference
    // leads to the crate and its Rigidbody2D, so the target resolves. What is wrong is that the
    // method takes a bool while the event hands over a collider, and no argument is given.
    const std::vector<Case> cases = {
        {"CircleCollider2D", R"({"m_radius": -1})", "field \"m_radius\": must be above 0, got -1"},
        {"BoxCollider2D", R"({"m_size": [2, 0]})", "field \"m_size\": both sides must be above 0"},
        {"BoxCollider2D", R"({"m_friction": -0.5})", "field \"m_friction\": must be 0 or more"},
        {"Rigidbody2D", R"({"m_mass": 0})", "field \"m_mass\": must be above 0, got 0"},
        {"Rigidbody2D", R"({"m_drag": -1})", "field \"m_drag\": must be 0 or more"},
        {"Rigidbody2D", R"({"m_isKinematic": 1})", "field \"m_isKinematic\""},
        {"TriggerRelay2D",
         R"({"m_events": [{"target": {"ref": 1, "component": "Rigidbody2D"}, "method": "SetIsKinematic"}]})",
         "Rigidbody2D.SetIsKinematic takes true/false; give the call an \"argument\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        // Errors pile up in the fixture, so they are cleared for each row to keep the count at
        // one.
        m_errors.clear();
        std::string text = std::string(R"({"objects": [{"id": 1, "name": "Crate", "components": [)") +
                           R"({"type": "Rigidbody2D", "id": 5}, {"type": ")" + c.component +
                           R"(", "fields": )" + c.fields + "}]}]}";
        // The general text already holds a plain Rigidbody2D beside the tested component. When the
        // body itself is tested it is built as the sole component, so the crate does not get two.
        if (std::string(c.component) == "Rigidbody2D")
            text = std::string(R"({"objects": [{"id": 1, "name": "Crate", "components": [)") +
                   R"({"type": "Rigidbody2D", "fields": )" + c.fields + "}]}]}";
        // One bad field is enough to refuse the whole template: the result is null, not an object
        // with defaults in place of the bad value.
        EXPECT_EQ(engine::ContentLoader::ReadTemplate(text, "crate.json"), nullptr);
        ASSERT_EQ(m_errors.size(), 1u) << Errors();
        // The message has to lead the reader from the file to the object and its id; the row's
        // fragment then covers the field and the reason.
        EXPECT_THAT(m_errors[0], HasSubstr("crate.json: object \"Crate\" (id 1), component"));
        EXPECT_THAT(m_errors[0], HasSubstr(c.fragment));
    }
}

}  // namespace
}  // namespace physics2dtest
