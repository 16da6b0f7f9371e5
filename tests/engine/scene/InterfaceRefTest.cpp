#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/base/InterfaceRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace {

class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual int Greet() = 0;
};

// The interface second in the base list, so its address differs from the object's.
class GreeterComponent final : public engine::Behaviour, public IGreeter {
public:
    int Greet() override { return 7; }
};

class PlainGreeter final : public IGreeter {
public:
    int Greet() override { return 3; }
};

class InterfaceRefTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
    }

    std::vector<std::string> m_warnings;
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Warning) m_warnings.push_back(message);
        }};
};

// The implementer answers until the end of the frame its destruction was asked in, then reads as
// absent for good, even when a new object takes over its slot.
TEST_F(InterfaceRefTest, AnInterfaceOnASceneObjectReadsAbsentOnceTheObjectIsDestroyed) {
    engine::GameObject* object = engine::GameObject::Create("Greeter");
    auto* component = object->AddComponent<GreeterComponent>();
    engine::InterfaceRef<IGreeter> ref(component);
    ASSERT_EQ(ref.Get(), static_cast<IGreeter*>(component));
    EXPECT_EQ(ref->Greet(), 7);

    engine::Object::Destroy(object);
    EXPECT_TRUE(ref) << "usable until the end of the frame";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.IsLost());
    for (int i = 0; i < 20; ++i) engine::GameObject::Create("Other")->AddComponent<GreeterComponent>();
    EXPECT_EQ(ref.Get(), nullptr);

    EXPECT_EQ(ref.GetOrReportLost("greeter gone"), nullptr);
    EXPECT_EQ(ref.GetOrReportLost("greeter gone"), nullptr);
    EXPECT_EQ(m_warnings, std::vector<std::string>{"greeter gone"});
}

// An implementer that is no engine object is kept as given; null is simply absent, not lost.
TEST_F(InterfaceRefTest, APlainImplementerOrNullIsHeldAsGiven) {
    PlainGreeter plain;
    engine::InterfaceRef<IGreeter> ref(&plain);
    Frame();
    EXPECT_EQ(ref.GetOrReportLost("lost"), &plain);
    ref = nullptr;
    EXPECT_FALSE(ref);
    EXPECT_FALSE(ref.IsLost());
    EXPECT_EQ(ref.GetOrReportLost("lost"), nullptr);
    EXPECT_TRUE(m_warnings.empty());
}

}  // namespace
