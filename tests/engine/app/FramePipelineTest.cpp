// The engine's systems run at their declared points of the frame, whatever order they came up in.
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/overlay/ImmediateOverlay.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace enginetest {
namespace {

std::vector<std::string> g_raised;

class FramePipelineTest : public EngineTest {
protected:
    void TearDown() override {
        engine::Runtime::SetHookObserver(nullptr);
        engine::Runtime::SetImmediateModeEnabled(false);
        engine::ImmediateOverlay::Uninstall();
        engine::AudioSystem::Shutdown();
        engine::RenderWorld::Shutdown();
        EngineTest::TearDown();
    }
};

TEST_F(FramePipelineTest, SystemsMadeInReverseOrderStillRunInTheDeclaredOrder) {
    // Each system comes up last-first: today's first use is the opposite of the frame's order.
    engine::ImmediateOverlay::Install();
    engine::Runtime::SetImmediateModeEnabled(true);
    engine::AudioSystem::Start(engine::AudioOutput::Null);
    engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 64, 64);
    engine::GameObject::Create("Camera")->AddComponent<engine::CameraBrain>();
    engine::GameObject::Create("Animated")->AddComponent<engine::Animator>();
    engine::EventSystem::Install();
    engine::Physics2DWorld::Get();
    engine::PhysicsWorld::Get();
    // The rumble service hooks in only with a controller, and the window pump lives in the app:
    // stand-ins take their places.
    engine::Runtime::Hook(engine::FrameHook::Haptics).Subscribe([] {});
    engine::Input::Install();
    engine::Runtime::Hook(engine::FrameHook::Platform).Subscribe([] {});

    g_raised.clear();
    engine::Runtime::SetHookObserver(
        [](engine::FrameHook hook) { g_raised.push_back(engine::Runtime::HookName(hook)); });
    engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
    Frame(1.0 / 60.0);  // one fixed step
    EXPECT_EQ(g_raised, (std::vector<std::string>{"Platform", "Input", "Haptics", "PhysicsStep",
                                                  "Physics2DStep", "UIEvents", "Animators", "CameraBrain",
                                                  "Render", "Audio", "GUIBegin", "GUIEnd", "Present"}));
    // Two fixed steps in a frame run both physics worlds twice, in the same order.
    g_raised.clear();
    Frame(2.0 / 60.0);
    const std::vector<std::string> physics(g_raised.begin() + 3, g_raised.begin() + 7);
    EXPECT_EQ(physics,
              (std::vector<std::string>{"PhysicsStep", "Physics2DStep", "PhysicsStep", "Physics2DStep"}));
}

}  // namespace
}  // namespace enginetest
