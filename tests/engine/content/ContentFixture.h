/*
 * Prepares the engine's global state for a content test and puts it back afterwards. Set-up ends
 * by subscribing a listener that fills m_errors, which tests read directly or through Errors().
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentTestTypes.h"
#include "EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"

namespace contenttest {

inline const char* const CONTENT_DIR = TESSEL_TEST_DATA_DIR "/content";

// Content under tests/engine/data/content, its project settings, the scene loader, and the
// errors and warnings logged meanwhile.
class ContentTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetDataPath(CONTENT_DIR);
        // A failure here skips the test body, but gtest still calls TearDown.
        ASSERT_TRUE(engine::ProjectSettings::Load(std::string(CONTENT_DIR) + "/ProjectSettings.json"));
        RegisterContentTestTypes();
        engine::ContentLoader::InstallSceneLoader();
        CallLog().clear();
        engine::Debug::SetStderrEnabled(false);
        // Comes last, so messages from the steps above don't count as the test's own.
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    void TearDown() override {
        // The listener captures this, so it has to be gone from the global event before the
        // fixture is destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        engine::Resources::UnloadAll();
        engine::SceneManager::SetSceneLoader(nullptr);
        engine::ProjectSettings::ResetToDefaults();
        engine::Application::ResetForTests();
    }

    std::string Errors() const {
        std::string all;
        for (const std::string& e : m_errors) all += e + "\n";
        return all;
    }

    std::vector<std::string> m_errors;  // errors and warnings
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            // Other log types are dropped, so an empty m_errors means neither errors nor warnings,
            // not silence.
            if (type == engine::LogType::Error || type == engine::LogType::Warning)
                m_errors.push_back(message);
        }};
};

}  // namespace contenttest
