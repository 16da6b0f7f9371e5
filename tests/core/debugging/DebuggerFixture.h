/*
 * Runs the log core against throwaway folders and records what it sends to the console. Setup
 * points the application's data and content paths into a unique directory and subscribes a
 * listener that collects each message's type and text, which a test then drains with TakeConsole.
 * The log file is read separately from disk, so console and file output can be checked apart. Init
 * is left to the tests, because old logs and the settings asset must be in place before it runs.
 */
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/debugging/Debugger.h"
#include "core/debugging/SharedSystems.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/content/Resources.h"

namespace debuggertest {

struct ConsoleLine {
    engine::LogType type;
    std::string text;
};

// A fresh log core over its own data folder, with no settings asset unless a test writes one, and
// the console caught instead of printed.
class DebuggerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/tessel-debugger-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_data = m_root / "data";
        m_content = m_root / "content";
        // Only the content side is created. A test that plants old logs has to create m_data
        // itself.
        std::filesystem::create_directories(m_content / "Resources");
        engine::Application::SetPersistentDataPath(m_data);
        engine::Application::SetDataPath(m_content);
        TSCore::Debugger::ResetForTests();
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    void TearDown() override {
        TSCore::Debugger::ResetForTests();
        // The listener captures this, so it must be off the event before the fixture is destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        engine::Resources::UnloadAll();
        EngineTest::TearDown();
        engine::Application::ResetForTests();
        std::filesystem::remove_all(m_root);
    }

    static bool InitWithSharedSystems() { return TSCore::Debugger::Init(TSCore::SharedSystems::Names()); }

    // Puts a settings asset where Init looks for it.
    void WriteSettingsAsset(const std::string& json) {
        std::filesystem::create_directories(m_content / "Resources/DebuggerSettings");
        std::ofstream(m_content / "Resources/DebuggerSettings/DebuggerSettings.asset.json") << json;
    }

    // A missing file also reads as "", so an empty result does not prove the file exists.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The log file as it is on disk now, without flushing anything first.
    std::string LogFile() const { return Read(m_data / TSCore::Debugger::SAVE_FILE); }
    // A final newline adds no extra entry: "a\nb\n" gives two lines.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<ConsoleLine> TakeConsole() { return std::exchange(m_console, {}); }

    std::filesystem::path m_root;
    std::filesystem::path m_data;
    std::filesystem::path m_content;
    std::vector<ConsoleLine> m_console;
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            m_console.push_back({type, message});
        }};
};

}  // namespace debuggertest
