/*
 * Checks how an event runs the calls bound to it, using the Good scene, whose player has a Mover
 * that raises events and a Receiver that stores what it is handed. Bound calls run before
 * listeners added at run time, and removing listeners leaves them in place. Calls bound in code
 * are checked like those from content, and a refused one is reported and not kept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/base/Object.h"
#include "engine/content/PersistentCalls.h"

namespace contenttest {
namespace {

using engine::GameObject;
using ::testing::ElementsAre;

class PersistentCallsTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Good")) << Errors();
        m_player = engine::SceneManager::GetActiveScene()->GetRootGameObjects()[0];
        m_mover = m_player->GetComponent<Mover>();
        m_receiver = m_player->GetComponent<Receiver>();
    }
    GameObject* m_player = nullptr;
    Mover* m_mover = nullptr;
    Receiver* m_receiver = nullptr;
};

TEST_F(PersistentCallsTest, ContentCallsRunTheBoundMethodsWithTheirArguments) {
    ASSERT_EQ(m_mover->m_onDone.GetPersistentEventCount(), 2u);
    EXPECT_EQ(m_mover->m_onDone.GetPersistentMethodName(1), "SetText");
    m_mover->m_onDone.Invoke();
    EXPECT_EQ(m_receiver->pings, 1);
    EXPECT_EQ(m_receiver->text, "done");

    // The event's own argument goes to a call without a fixed one; fixed ones keep theirs.
    GameObject* hat = m_player->children()[1].get();
    // Emptied so that the list below holds only what the event causes: the hat wakes for the first
    // time when the call switches it on.
    CallLog().clear();
    m_mover->m_onScore.Invoke(12);
    EXPECT_EQ(m_receiver->count, 12);
    EXPECT_TRUE(m_receiver->flag);
    EXPECT_FLOAT_EQ(m_receiver->speed, 2.5f);
    EXPECT_TRUE(hat->activeSelf());
    EXPECT_THAT(CallLog(), ElementsAre("Awake Hat hat", "OnEnable Hat hat"));
}

TEST_F(PersistentCallsTest, RuntimeListenersRunAfterThePersistentCalls) {
    std::vector<std::string> order;
    // Kept in a named Delegate because RemoveListener needs the same one again. It reads the count
    // when it runs, so seeing 3 proves the bound call had already stored it.
    auto listener = engine::Delegate<void(int)>([&](int score) {
        order.push_back("listener " + std::to_string(score) + " saw count " +
                        std::to_string(m_receiver->count));
    });
    m_mover->m_onScore.AddListener(listener);
    m_mover->m_onScore.Invoke(3);
    EXPECT_THAT(order, ElementsAre("listener 3 saw count 3"));

    m_mover->m_onScore.RemoveListener(listener);
    m_mover->m_onScore.Invoke(4);
    EXPECT_EQ(order.size(), 1u);
    m_mover->m_onScore.RemoveAllListeners();
    EXPECT_EQ(m_mover->m_onScore.GetPersistentEventCount(), 4u);  // only run-time listeners go
}

TEST_F(PersistentCallsTest, ADestroyedTargetIsSkipped) {
    engine::Object::DestroyImmediate(m_player->children()[1].get());  // the hat
    engine::Object::DestroyImmediate(m_receiver);
    // The entry itself stays in the list; only its target reads null.
    EXPECT_EQ(m_mover->m_onScore.GetPersistentTarget(0), nullptr);
    m_mover->m_onScore.Invoke(1);  // nothing left to call, nothing breaks
    m_mover->m_onDone.Invoke();
}

TEST_F(PersistentCallsTest, CallsBoundInCodeAreCheckedLikeContent) {
    engine::PersistentCalls<bool> toggled;
    EXPECT_TRUE(toggled.AddPersistentListener(m_receiver, "SetFlag"));
    engine::CallArgument text;
    text.kind = engine::CallArgumentKind::String;
    text.stringValue = "fixed";
    // The event passes a bool, but SetText gets the fixed text on every Invoke.
    EXPECT_TRUE(toggled.AddPersistentListener(m_receiver, "SetText", text));
    EXPECT_TRUE(toggled.AddPersistentListener(m_player, "SetActive"));
    EXPECT_TRUE(m_errors.empty()) << Errors();

    EXPECT_FALSE(toggled.AddPersistentListener(m_receiver, "Explode"));
    EXPECT_FALSE(toggled.AddPersistentListener(m_receiver, "SetCount"));  // needs an int it cannot get
    EXPECT_FALSE(toggled.AddPersistentListener(m_receiver, "Ping", text));
    EXPECT_EQ(m_errors.size(), 3u);

    toggled.Invoke(true);
    EXPECT_TRUE(m_receiver->flag);
    EXPECT_EQ(m_receiver->text, "fixed");
    // SetFlag was bound before SetActive, so the flag is cleared before the player is switched
    // off.
    toggled.Invoke(false);
    EXPECT_FALSE(m_receiver->flag);
    EXPECT_FALSE(m_player->activeSelf());
}

}  // namespace
}  // namespace contenttest
