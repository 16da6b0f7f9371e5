/*
 * Checks the application's static state (pause, quit, data path, reachability) and the loading of
 * project settings, through the public calls and what they leave behind. The life-cycle tests
 * share one log: a probe behaviour and plain delegates append words to it, so one vector
 * comparison proves both which handlers ran and in what order. Because that state is static, the
 * fixture resets it before and after each test and opens the settings store in a folder of its
 * own. The settings-file tests do without that fixture and load JSON straight from disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace {

namespace fs = std::filesystem;
// Outlives each test, so SetUp has to clear it or words from an earlier test would join the next
// comparison.
std::vector<std::string> g_log;

class LifeProbe : public engine::Behaviour {
protected:
    void OnApplicationPause(bool paused) override { g_log.push_back(paused ? "pause" : "resume"); }
    // Writes to the store from inside the quit handler, so the value exists only if saving comes
    // after the handlers.
    void OnApplicationQuit() override {
        g_log.push_back("quit");
        engine::StoredSettings::SetString("saved.at.quit", "yes");
    }
};

class ApplicationLife : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        engine::Application::ResetForTests();
        // The process id keeps test processes running side by side out of each other's folder; the
        // delete below clears what an earlier process with the same id may have left.
        m_dir = fs::temp_directory_path() / ("tessel-app-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        engine::StoredSettings::Open(m_dir);
    }
    void TearDown() override {
        // The store is closed before its folder is deleted, so it is not left open on files that
        // are gone.
        engine::StoredSettings::Close();
        engine::Application::ResetForTests();
        fs::remove_all(m_dir);
        EngineTest::TearDown();
    }
    fs::path m_dir;
};

// The second SetPaused(true) changes nothing and must add nothing: three calls give two changes,
// each heard by the behaviour first and the listener second, hence four words.
TEST_F(ApplicationLife, PauseReachesBehavioursThenListenersOnlyOnChange) {
    engine::GameObject::Create("a")->AddComponent<LifeProbe>();
    engine::Delegate<void(bool)> listener = [](bool paused) {
        g_log.push_back(paused ? "listener-pause" : "listener-resume");
    };
    engine::Application::pauseChanged().Subscribe(listener);
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    engine::Application::pauseChanged().Unsubscribe(listener);
    EXPECT_EQ(g_log, (std::vector<std::string>{"pause", "listener-pause", "resume", "listener-resume"}));
}

// Two probes and two RunQuit calls still give a single "quit": the probe on the inactive object
// stays silent, and the second call finds the quit already done.
TEST_F(ApplicationLife, QuitRunsHandlersOnceThenSaves) {
    engine::GameObject::Create("a")->AddComponent<LifeProbe>();
    auto* inactive = engine::GameObject::Create("b");
    inactive->AddComponent<LifeProbe>();
    inactive->SetActive(false);
    engine::Delegate<void()> listener = [] { g_log.push_back("listener-quit"); };
    engine::Application::quitting().Subscribe(listener);
    engine::Application::RunQuit();
    engine::Application::RunQuit();
    engine::Application::quitting().Unsubscribe(listener);
    EXPECT_EQ(g_log, (std::vector<std::string>{"quit", "listener-quit"}));
    EXPECT_TRUE(engine::Application::isQuitting());

    // What the quit handlers stored reached the disk.
    engine::StoredSettings::Close();
    // Opens the same folder again so that the value is read back through a fresh store.
    engine::StoredSettings::Open(m_dir);
    EXPECT_EQ(engine::StoredSettings::GetString("saved.at.quit"), "yes");
}

TEST_F(ApplicationLife, PersistentDataPathFollowsXdgAndProductName) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may overwrite the storage that getenv points to; afterwards
    // `old` serves only as a null test.
    std::string saved = old ? old : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    // The reset follows each change of the environment, so the path is worked out from the new
    // values.
    engine::Application::ResetForTests();
    EXPECT_EQ(engine::Application::persistentDataPath(),
              fs::path("/srv/data") / engine::Application::productName());
    // A relative XDG folder is ignored, as the XDG rules say.
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    ::setenv("HOME", "/home/player", 1);
    engine::Application::ResetForTests();
    EXPECT_EQ(engine::Application::persistentDataPath(),
              fs::path("/home/player/.local/share") / engine::Application::productName());
    // A path set by hand wins over the environment, with no reset in between.
    engine::Application::SetPersistentDataPath("/tmp/elsewhere");
    EXPECT_EQ(engine::Application::persistentDataPath(), fs::path("/tmp/elsewhere"));
    ::setenv("HOME", savedHome.c_str(), 1);
    // A variable that was unset must be unset again, not left as an empty string, since later
    // tests share this environment.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(ApplicationLife, InternetReachabilityIsSettableAndResets) {
    using engine::NetworkReachability;
    EXPECT_EQ(engine::Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                   NetworkReachability::ReachableViaLocalAreaNetwork}) {
        engine::Application::SetInternetReachability(r);
        EXPECT_EQ(engine::Application::internetReachability(), r);
    }
    // The loop above ended on the default value, so another one is set first; otherwise the last
    // check would pass even if the reset did nothing.
    engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    engine::Application::ResetForTests();
    EXPECT_EQ(engine::Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(ProjectSettingsFile, ShippedSettingsNameTheGameAndItsVocabulary) {
    ASSERT_TRUE(engine::ProjectSettings::Load(fs::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
    EXPECT_EQ(engine::Application::version(), "0.0.1.0");
    EXPECT_EQ(engine::ProjectSettings::productName(), "Tessel Runner");
    for (const char* tag :
         {"EnableShrink", "Finish", "DontTriggerAutoButtonSound", "DontTriggerHaptic", "MainCamera"})
        EXPECT_TRUE(engine::ProjectSettings::HasTag(tag)) << tag;
    EXPECT_GE(engine::LayerMask::NameToLayer("Obstacle"), 0);
    EXPECT_GE(engine::LayerMask::NameToLayer("Character"), 0);
    // An unknown name gives -1, which is why the checks above ask for at least 0.
    EXPECT_EQ(engine::LayerMask::NameToLayer("Nope"), -1);
    // The unknown name adds no bit: were "Obstacle" layer 8, the mask would be 1 << 8 = 256.
    EXPECT_EQ(engine::LayerMask::GetMask({"Obstacle", "Nope"}),
              1 << engine::LayerMask::NameToLayer("Obstacle"));
}

TEST(ProjectSettingsFile, BadFileKeepsDefaultsAndSaysWhy) {
    // Settings are static, so another test in this process may have loaded a file already.
    engine::ProjectSettings::ResetToDefaults();
    fs::path file = fs::temp_directory_path() / ("tessel-ps-" + std::to_string(::getpid()) + ".json");
    // The temporary stream closes at the end of the statement, so the text is on disk before Load.
    // Tag "A" is valid and stands before the bad layer, which shows that a later error also
    // discards what came earlier.
    std::ofstream(file) << R"({"tags": ["A"], "layers": {"40": "Deep"}})";
    std::string seen;
    // Holds a reference to `seen` and keeps only the last message, so it must be unsubscribed
    // before the test returns.
    engine::Delegate<engine::Debug::LogMessageHandler> capture = [&](const std::string& m, const std::string&,
                                                                     engine::LogType) { seen = m; };
    engine::Debug::logMessageReceived().Subscribe(capture);
    engine::Debug::SetStderrEnabled(false);
    EXPECT_FALSE(engine::ProjectSettings::Load(file));
    engine::Debug::SetStderrEnabled(true);
    engine::Debug::logMessageReceived().Unsubscribe(capture);
    EXPECT_NE(seen.find("layer \"40\""), std::string::npos) << seen;
    EXPECT_FALSE(engine::ProjectSettings::HasTag("A")) << "nothing of a bad file is taken";
    // Found by fuzzing: a number beyond a double was an exception nobody caught, ending the game.
    std::ofstream(file) << R"({"fixedTimestep": 4.1e06520731})";
    // `seen` still holds the first error here, but the text searched for below differs, so the old
    // message cannot pass for the new one.
    engine::Debug::logMessageReceived().Subscribe(capture);
    engine::Debug::SetStderrEnabled(false);
    EXPECT_FALSE(engine::ProjectSettings::Load(file));
    engine::Debug::SetStderrEnabled(true);
    engine::Debug::logMessageReceived().Unsubscribe(capture);
    EXPECT_NE(seen.find("not valid JSON: number overflow parsing '4.1e06520731'"), std::string::npos) << seen;
    fs::remove(file);
}

}  // namespace
