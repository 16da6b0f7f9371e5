/*
 * Gives UI tests a running engine with a null render backend, a root canvas and a list that
 * gathers logged errors. SetUp builds these and a test calls RegisterCoreUI only if it also needs
 * the core group. Much of the state behind them is process-wide, so TearDown undoes it, and the
 * TSCore statics are reset at both ends of a test. A derived fixture has to call this SetUp before
 * it uses m_canvas.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Umbrella.h"
#include "core/ui/CoreUI.h"
#include "core/ui/CoreUIInterface.h"
#include "core/ui/PopUpInfo.h"
#include "core/ui/ScreenManager.h"
#include "core/ui/TesselCanvas.h"
#include "core/ui/UIAnimator.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace coreuitest {

// Templates under tests/core/data/ui/Resources, a root canvas, the core group with a CoreUI whose
// delegate names that canvas, and the errors logged meanwhile.
class CoreUITest : public enginetest::EngineTest {
protected:
    static constexpr int W = 500;
    static constexpr int H = 2000;

    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), W, H);
        // Joined to "/ui" as adjacent literals, so TESSEL_TEST_DATA_DIR must be a string literal
        // macro.
        engine::Application::SetDataPath(TESSEL_TEST_DATA_DIR "/ui");
        engine::RegisterEngineTypes();
        engine::TypeRegistry::Register<TSCore::UI::Screen>();
        engine::TypeRegistry::Register<TSCore::UI::ScreenManager>();
        engine::TypeRegistry::Register<TSCore::UI::UIAnimator>();
        engine::TypeRegistry::Register<TSCore::UI::PopUpInfo>();
        engine::TypeRegistry::Register<TSCore::UI::CoreUIInterface>();
        engine::TypeRegistry::Register<TSCore::UI::TesselCanvas>();
        TSCore::Umbrella::ResetForTests();
        TSCore::UI::ScreenManager::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        engine::Debug::SetStderrEnabled(false);
        // Subscribed before the canvas is built, so errors logged while building it are collected
        // too.
        engine::Debug::logMessageReceived().Subscribe(m_listener);

        engine::GameObject* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        m_canvas = root->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        // Runs first, so whatever the base cleans up still finds the listener, the loaded
        // resources and the render world in place.
        EngineTest::TearDown();
        // The listener captures this; left subscribed, it would write into a destroyed fixture on
        // the next log message.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        engine::Resources::UnloadAll();
        engine::RenderWorld::Shutdown();
        engine::Application::ResetForTests();
        engine::Screen::Reset();
        TSCore::Umbrella::ResetForTests();
        TSCore::UI::ScreenManager::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
    }

    // The core group, with the scene's CoreUIInterface naming the root canvas.
    TSCore::UI::CoreUIInterface* RegisterCoreUI() {
        auto* config =
            engine::GameObject::Create("CoreUIInterface")->AddComponent<TSCore::UI::CoreUIInterface>();
        // Set before Initialise receives the config, so the canvas is already there to be read.
        config->m_canvas = m_canvas;
        m_coreUI.Initialise(config);
        // Takes the address of a fixture member, which is why TearDown resets the umbrella before
        // the fixture goes away.
        TSCore::Umbrella::InitialiseCoreUmbrella(nullptr, nullptr, nullptr, nullptr, &m_coreUI, nullptr,
                                                 nullptr);
        return config;
    }

    // One message per line, empty when nothing was logged; meant to be streamed into a failed
    // assertion.
    std::string Errors() const {
        std::string all;
        for (const std::string& e : m_errors) all += e + "\n";
        return all;
    }

    engine::Canvas* m_canvas = nullptr;
    TSCore::UI::CoreUI m_coreUI;
    std::vector<std::string> m_errors;  // errors only
    // Kept as a member so that SetUp and TearDown pass the same delegate to Subscribe and
    // Unsubscribe.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) m_errors.push_back(message);
        }};
};

}  // namespace coreuitest
