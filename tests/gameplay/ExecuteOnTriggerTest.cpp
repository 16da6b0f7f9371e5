// The trigger relay of the 2-D world: a kinematic body entering an authored trigger reaches the
// calls bound in content and the listeners added in code, once per entry.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "gameplay/triggers/ExecuteOnTrigger2D.h"

namespace {

using engine::Collider2D;

class Gate2D : public engine::Behaviour {
public:
    // Content binds calls by name, so the string "Entered" here has to match the "method" in the
    // JSON below.
    static void Describe(engine::TypeBuilder<Gate2D>& type) {
        type.Base<engine::Behaviour>();
        type.Method("Entered", &Gate2D::Entered);
    }
    void Entered(Collider2D& other) { entered.push_back(&other); }
    std::vector<Collider2D*> entered;
};

class ExecuteOnTrigger2DTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both types are registered before any content is read, because the JSON refers to them by
        // type name.
        engine::TypeRegistry::Register<TSGameplay::ExecuteOnTrigger2D>();
        engine::TypeRegistry::Register<Gate2D>();
    }
};

TEST_F(ExecuteOnTrigger2DTest, ABodyEnteringTheTriggerReachesTheBoundCallsThenTheListenersOnce) {
    // The trigger sits on a child object and its event points back to a component on the parent,
    // so the reference has to resolve across objects.
    const char* text = R"({"objects": [
      {"id": 1, "name": "Gate", "components": [{"type": "Gate2D"}]},
      {"id": 2, "name": "Range", "parent": 1, "components": [
        {"type": "BoxCollider2D", "fields": {"m_isTrigger": true, "m_size": [2, 4]}},
        {"type": "ExecuteOnTrigger2D", "fields": {"m_events": [
          {"target": {"ref": 1, "component": "Gate2D"}, "method": "Entered"}]}}]}]})";
    std::unique_ptr<engine::GameObject> authored = engine::ContentLoader::ReadTemplate(text, "Gate2D.json");
    ASSERT_NE(authored, nullptr);
    // The checks look at the instance and not the template, so the bound target must lead to the
    // Gate2D of the copy.
    engine::GameObject* gate = engine::Instantiate(authored.get());
    auto* relay = gate->GetComponentInChildren<TSGameplay::ExecuteOnTrigger2D>();
    ASSERT_NE(relay, nullptr);
    auto* target = gate->GetComponent<Gate2D>();
    std::vector<size_t> boundCallsSeen;  // per listener call: how many bound calls had run
    // Storing the count of bound calls at this moment shows the order: 1 means the bound call had
    // already run, 0 would mean the listener came first.
    relay->m_events.AddListener([&](Collider2D&) { boundCallsSeen.push_back(target->entered.size()); });

    engine::GameObject* runner = engine::GameObject::Create("Runner");
    runner->transform()->SetPosition({-5, 0, 0});
    auto* body = runner->AddComponent<engine::Rigidbody2D>();
    body->SetIsKinematic(true);
    auto* feet = runner->AddComponent<engine::CircleCollider2D>();
    // Moves from x = -4.9 to 5 in steps of 0.1, one physics step per frame. The box spans -1 to 1,
    // so the body enters, stays inside for many steps and leaves again, yet only the entry may
    // count.
    for (int i = 1; i <= 100; ++i) {
        body->MovePosition({-5.0f + 0.1f * static_cast<float>(i), 0});
        Frame(engine::Time::fixedDeltaTime());
    }
    ASSERT_EQ(target->entered.size(), 1u);
    EXPECT_EQ(target->entered[0], feet);
    EXPECT_EQ(boundCallsSeen, std::vector<size_t>{1}) << "the bound call first, then the listener";
}

}  // namespace
