/*
 * Checks that physics components can be read from JSON content, and that a bad value stops the
 * load with one error saying where it is. Text goes through ContentLoader::ReadObjects, which
 * fills a list of owned root objects, while a log listener gathers the errors for the test to
 * compare. The real project settings are loaded first because the objects refer to layers by name.
 * The last test needs no objects and loads broken settings files directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace {

class PhysicsContentTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must come before any content is read, or the layer names in it would be unknown. The
        // listener is subscribed afterwards, so m_errors starts without messages from this load.
        ASSERT_TRUE(engine::ProjectSettings::Load(std::string(TESSEL_ASSETS_DIR) + "/ProjectSettings.json"));
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    void TearDown() override {
        // The listener's callback holds this, so it must be unsubscribed while the fixture still
        // exists.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        engine::ProjectSettings::ResetToDefaults();
    }
    // One object "Ball" (id 1) on the given layer with the given components.
    static std::string Scene(const std::string& components, const std::string& layer = "\"Obstacle\"") {
        // The layer is pasted in as raw JSON and has to bring its own quotes: "\"Nowhere\"" gives
        // "layer": "Nowhere". The components are pasted between the square brackets, so several
        // would need commas between them.
        return R"({"objects": [{"id": 1, "name": "Ball", "layer": )" + layer + R"(, "components": [)" +
               components + "]}]}";
    }
    // Declared before m_listener, whose callback appends to it, so it is also destroyed after it.
    std::vector<std::string> m_errors;
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) m_errors.push_back(message);
        }};
};

TEST_F(PhysicsContentTest, BodiesCollidersAndJointsLoadFromContent) {
    // Component ids matter where something refers to them: the joint on Leg names the body on Hips
    // through {"ref": 10}, across two objects. Leg carries three colliders of different types, so
    // each can be fetched by its own type.
    const std::string text = R"({"objects": [
        {"id": 1, "name": "Hips", "layer": "Character", "components": [
            {"type": "Rigidbody", "id": 10, "fields": {"mass": 3, "isKinematic": true, "constraints": 112}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 1.5, "direction": 2, "isTrigger": true,
                                                   "center": [0, 0.5, 0]}}]},
        {"id": 2, "name": "Leg", "components": [
            {"type": "Rigidbody", "id": 20, "fields": {"velocity": [1, 0, 0], "angularVelocity": [0, 2, 0]}},
            {"type": "SphereCollider", "fields": {"radius": 0.1, "enabled": false}},
            {"type": "BoxCollider", "fields": {"size": [1, 2, 3]}},
            {"type": "MeshCollider", "fields": {"convex": true, "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}},
            {"type": "CharacterJoint", "fields": {"connectedBody": {"ref": 10}, "anchor": [0, 1, 0],
                                                  "swing1Limit": 30, "lowTwistLimit": -10}}]}]})";
    // The list owns the loaded objects, so the raw component pointers taken below are valid while
    // it lives.
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(text, "ragdoll.json", roots)) << m_errors.front();
    // Must stop the test on failure, since roots[0] and roots[1] are read next.
    ASSERT_EQ(roots.size(), 2u);
    auto* hips = roots[0]->GetComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(hips->mass(), 3);
    EXPECT_TRUE(hips->isKinematic());
    // The plain number 112 in the content has to come out as this flag value.
    EXPECT_EQ(hips->constraints(), engine::FreezeRotation);
    auto* capsule = roots[0]->GetComponent<engine::CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->radius(), 0.25f);
    // 2 stands for the z axis, as the error text in the next test spells out.
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_TRUE(capsule->isTrigger());
    EXPECT_FLOAT_EQ(capsule->center().y, 0.5f);
    auto* leg = roots[1]->GetComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(leg->velocity().x, 1);
    EXPECT_FLOAT_EQ(leg->angularVelocity().y, 2);
    EXPECT_FALSE(roots[1]->GetComponent<engine::SphereCollider>()->enabled());
    EXPECT_FLOAT_EQ(roots[1]->GetComponent<engine::BoxCollider>()->size().z, 3);
    EXPECT_EQ(roots[1]->GetComponent<engine::MeshCollider>()->points().size(), 4u);
    auto* joint = roots[1]->GetComponent<engine::CharacterJoint>();
    // Compares addresses: the reference must lead to the very body loaded on Hips, not to one like
    // it.
    EXPECT_EQ(joint->connectedBody(), hips);
    EXPECT_FLOAT_EQ(joint->swing1Limit(), 30);
    EXPECT_FLOAT_EQ(joint->lowTwistLimit(), -10);
}

TEST_F(PhysicsContentTest, BadValuesNameFileObjectAndField) {
    struct Case {
        std::string text;
        // Fragments that must all appear in the single error, in any order.
        std::vector<std::string> says;
    };
    // Each case breaks one value, so the error can be tied to it. Several sit right at the limit:
    // direction 3 is one past the last axis, and a mass of 0 fails because it has to be positive.
    const Case cases[] = {
        {Scene(R"({"type": "SphereCollider", "fields": {"radius": -1}})"),
         {"radius", "the radius is negative"}},
        {Scene(R"({"type": "CapsuleCollider", "fields": {"height": -2}})"), {"height", "negative"}},
        {Scene(R"({"type": "CapsuleCollider", "fields": {"direction": 3}})"),
         {"direction", "0 (x), 1 (y) or 2 (z)"}},
        {Scene(R"({"type": "BoxCollider", "fields": {"size": [1, -1, 1]}})"), {"size", "negative"}},
        {Scene(R"({"type": "Rigidbody", "fields": {"mass": 0}})"), {"mass", "positive"}},
        {Scene(R"({"type": "Rigidbody", "fields": {"constraints": 1}})"), {"constraints", "freeze"}},
        {Scene(R"({"type": "CharacterJoint", "fields": {"swing1Limit": 400}})"),
         {"swing1Limit", "-180..180"}},
        {Scene(R"({"type": "CharacterJoint", "fields": {"axis": [0, 0, 0]}})"), {"axis", "zero"}},
        {Scene(R"({"type": "BoxCollider"})", "\"Nowhere\""), {"layer", "unknown layer \"Nowhere\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The listener keeps adding for the whole test, so errors of the previous case have to go
        // before they are counted.
        m_errors.clear();
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        EXPECT_FALSE(engine::ContentLoader::ReadObjects(c.text, "level.json", roots));
        // A failed read hands back nothing at all, not the objects it had managed so far.
        EXPECT_TRUE(roots.empty());
        // One mistake gives one error. This has to be an ASSERT because m_errors[0] is read next.
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_NE(m_errors[0].find("level.json"), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find("Ball"), std::string::npos) << m_errors[0];
        for (const std::string& s : c.says) EXPECT_NE(m_errors[0].find(s), std::string::npos) << m_errors[0];
    }
}

TEST(ProjectSettingsCollisionMatrix, UnknownOrMalformedPairsAreRefused) {
    // There is no fixture here, so the test silences the expected errors, turns the output back on
    // and restores the default settings by itself.
    engine::Debug::SetStderrEnabled(false);
    const auto dir = std::string(TESSEL_TEST_DATA_DIR) + "/physics/";
    EXPECT_FALSE(engine::ProjectSettings::Load(dir + "UnknownLayerPair.json"));
    EXPECT_FALSE(engine::ProjectSettings::Load(dir + "MalformedPair.json"));
    // A refused file changes nothing.
    EXPECT_TRUE(engine::ProjectSettings::LayersCollide(0, 4));
    engine::Debug::SetStderrEnabled(true);
    engine::ProjectSettings::ResetToDefaults();
}

}  // namespace
