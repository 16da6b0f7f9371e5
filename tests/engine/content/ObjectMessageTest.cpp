/*
 * Sends messages by root object name and method name, and checks which components hear them, in
 * what order, and what is logged when delivery fails. The handlers write to a list owned by the
 * running test, reached through a file-wide pointer that the fixture sets and clears. Errors
 * arrive separately, through a subscription to the log, so a test can compare what was heard with
 * what was reported.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/content/ObjectMessage.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::ObjectMessage;
using engine::SendMessageOptions;

// Handlers have no way to reach the fixture, so they write through this. It points at the running
// test's m_heard and is null outside SetUp and TearDown; a handler called then would dereference
// null.
std::vector<std::string>* s_heard = nullptr;

// Handlers as a platform plug-in calls them: one with text, one without, one taking a number.
class Listener : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Listener>& type) {
        type.Base<engine::Behaviour>();
        // Send finds a handler by this string, not by the C++ name, so the two must be kept in
        // step by hand.
        type.Method("_DidOpenURL", &Listener::_DidOpenURL);
        type.Method("_MemoryWarning", &Listener::_MemoryWarning);
        type.Method("_Level", &Listener::_Level);
    }
    void _DidOpenURL(const std::string& url) { s_heard->push_back(m_tag + " url " + url); }
    void _MemoryWarning() {
        s_heard->push_back(m_tag + " memory");
        // Destroyed at once, not at the end of the frame, so the other component is already gone
        // when Send moves on to it.
        if (m_destroyNext) engine::Object::DestroyImmediate(m_destroyNext);
    }
    void _Level(int level) { s_heard->push_back(m_tag + " level " + std::to_string(level)); }

    // Starts each entry in the list, so a test can tell which component was called.
    std::string m_tag = "listener";
    engine::Object* m_destroyNext = nullptr;
};

// Inherits the handlers through its description's base.
class LoudListener final : public Listener {
public:
    static void Describe(engine::TypeBuilder<LoudListener>& type) { type.Base<Listener>(); }
};

class ObjectMessageTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::TypeRegistry::Register<Listener>();
        engine::TypeRegistry::Register<LoudListener>();
        s_heard = &m_heard;
        // The tests provoke errors on purpose; they are kept off the console but still reach
        // m_capture.
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_capture);
    }
    void TearDown() override {
        // The delegate and the list it fills are members, so the subscription has to end before
        // the fixture is destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(m_capture);
        engine::Debug::SetStderrEnabled(true);
        s_heard = nullptr;
        EngineTest::TearDown();
    }
    std::vector<std::string> m_heard;
    std::vector<std::string> m_errors;
    engine::Delegate<engine::Debug::LogMessageHandler> m_capture =
        [this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) m_errors.push_back(m);
        };
};

TEST_F(ObjectMessageTest, AMessageReachesEveryComponentThatDescribesTheHandler) {
    engine::GameObject* object = engine::GameObject::Create("AppDelegateLoudspeaker");
    object->AddComponent<Listener>()->m_tag = "first";
    object->AddComponent<LoudListener>()->m_tag = "second";
    // A child of the same name is not a root; a root of another name is not the target.
    engine::GameObject* child = engine::GameObject::Create("AppDelegateLoudspeaker");
    // Created as a root like any other object; only this call takes it out of the roots that Send
    // searches.
    child->transform()->SetParent(object->transform());
    child->AddComponent<Listener>()->m_tag = "child";
    engine::GameObject::Create("Other")->AddComponent<Listener>()->m_tag = "other";

    EXPECT_TRUE(ObjectMessage::Send("AppDelegateLoudspeaker", "_DidOpenURL", std::string("tessel://a")));
    EXPECT_TRUE(ObjectMessage::Send("AppDelegateLoudspeaker", "_MemoryWarning"));
    // Components hear a message in the order they were added, and the first Send has finished
    // before the second starts, so both url entries come before both memory entries.
    const std::vector<std::string> expected = {"first url tessel://a", "second url tessel://a",
                                               "first memory", "second memory"};
    EXPECT_EQ(m_heard, expected);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(ObjectMessageTest, WhatCannotBeDeliveredIsSaidOrIgnoredAsAsked) {
    engine::GameObject* object = engine::GameObject::Create("Listener");
    object->AddComponent<Listener>();
    engine::GameObject* off = engine::GameObject::Create("Switched off");
    off->AddComponent<Listener>();
    off->SetActive(false);
    struct Case {
        const char* object;
        const char* method;
        std::optional<std::string> argument;
        const char* error;  // with RequireReceiver
    };
    // The first two rows have no target, the third has no handler, and the last three have a
    // handler of another shape. An inactive root counts as absent. The text "3" is not converted
    // for _Level, although it reads as a number.
    const Case cases[] = {
        {"Nobody", "_MemoryWarning", std::nullopt, "no active root object named \"Nobody\""},
        {"Switched off", "_MemoryWarning", std::nullopt, "no active root object named \"Switched off\""},
        {"Listener", "_Unknown", std::nullopt, "_Unknown has no receiver on \"Listener\""},
        {"Listener", "_DidOpenURL", std::nullopt, "takes text, the message carries nothing"},
        {"Listener", "_MemoryWarning", std::string("x"), "takes nothing, the message carries text"},
        {"Listener", "_Level", std::string("3"), "takes a whole number, the message carries text"},
    };
    for (const Case& c : cases) {
        m_errors.clear();
        EXPECT_FALSE(ObjectMessage::Send(c.object, c.method, c.argument)) << c.method;
        ASSERT_FALSE(m_errors.empty()) << c.object << " " << c.method;
        EXPECT_NE(m_errors.back().find(c.error), std::string::npos) << m_errors.back();
        // Cleared between the two sends, so the count below covers only the one with
        // DontRequireReceiver.
        m_errors.clear();
        EXPECT_FALSE(
            ObjectMessage::Send(c.object, c.method, c.argument, SendMessageOptions::DontRequireReceiver));
        // A handler of the wrong shape is a mistake in the code, said whatever was asked.
        const bool wrongShape = std::string(c.error).find("takes") != std::string::npos;
        // Recognised by the word "takes" in the expected text, so a new row may use that word only
        // for a mismatch of arguments.
        EXPECT_EQ(m_errors.size(), wrongShape ? 1u : 0u) << c.method;
    }
    // Twelve sends, two for each row, and no handler ran, not even one given the wrong argument.
    EXPECT_TRUE(m_heard.empty());
}

TEST_F(ObjectMessageTest, AComponentDestroyedByAnEarlierHandlerIsSkipped) {
    engine::GameObject* object = engine::GameObject::Create("Listener");
    auto* first = object->AddComponent<Listener>();
    auto* second = object->AddComponent<Listener>();
    second->m_tag = "second";
    first->m_destroyNext = second;
    // Still true: the first component received the message, though the second was destroyed before
    // its turn.
    EXPECT_TRUE(ObjectMessage::Send("Listener", "_MemoryWarning"));
    EXPECT_EQ(m_heard, std::vector<std::string>{"listener memory"});
}

}  // namespace
