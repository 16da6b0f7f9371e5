#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "core/Umbrella.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpInfo.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "facade/Bootstrap.h"
#include "facade/Tessel.h"
#include "game/GameTypes.h"
#include "game/TestSingletons.h"
#include "gameplay/BucketGameplaySubmodule.h"
#include "gameplay/motion/RoutineRunner.h"

namespace {

using TSCore::Bootstrap;
using TSCore::Umbrella;

// The game's first scene, loaded as the runner loads it, over stored settings in a folder of its own.
class MainSceneStartupTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The project's tags and layers, which the level pieces use, as the runner loads them.
        ASSERT_TRUE(
            engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 540, 960);
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        RegisterGameTypes();
        engine::ContentLoader::InstallSceneLoader();
        engine::AudioListener::Reset();
        ASSERT_TRUE(engine::AudioSystem::Start(engine::AudioOutput::Null));
        Umbrella::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_capture);
        m_dir = std::filesystem::temp_directory_path() / ("tessel-main-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        engine::StoredSettings::Open(m_dir);
        // The log files go beside the settings, not into the user's own data folder, where test
        // programs running side by side would rotate one another's log.
        engine::Application::SetPersistentDataPath(m_dir);
        Bootstrap::SetRoutineRunnerSource(
            []() -> engine::Behaviour* { return TSGameplay::RoutineRunner::Instance(); });
    }
    void TearDown() override {
        Bootstrap::SetRoutineRunnerSource(nullptr);
        engine::Debug::logMessageReceived().Unsubscribe(m_capture);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        engine::AudioSystem::Shutdown();
        engine::AudioListener::Reset();
        engine::Resources::UnloadAll();
        engine::RenderWorld::Shutdown();
        engine::Screen::Reset();
        Umbrella::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        engine::StoredSettings::Close();
        std::filesystem::remove_all(m_dir);
        engine::Application::ResetForTests();
        engine::ProjectSettings::ResetToDefaults();
        ResetGameSingletons();
    }
    int RootsNamed(const std::string& name) const {
        int n = 0;
        for (engine::Scene* scene : engine::SceneManager::AllLoadedScenes())
            for (engine::GameObject* root : scene->GetRootGameObjects())
                if (root->name == name && !root->IsDestroyRequested()) ++n;
        return n;
    }

    std::filesystem::path m_dir;
    std::vector<std::string> m_errors;
    engine::Delegate<engine::Debug::LogMessageHandler> m_capture =
        [this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) m_errors.push_back(m);
        };
};

TEST_F(MainSceneStartupTest, TheFirstSceneStartsEveryServiceOnceAndTheGameAfterThem) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    Frame();
    Bootstrap* bootstrap = Bootstrap::Instance();
    ASSERT_NE(bootstrap, nullptr);
    EXPECT_TRUE(bootstrap->Started());
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    for (bool present :
         {Umbrella::Core() != nullptr, Umbrella::Audio() != nullptr, Umbrella::Haptics() != nullptr,
          Umbrella::Ads() != nullptr, Umbrella::GDPR() != nullptr, Umbrella::CrossPromotion() != nullptr,
          Umbrella::Rating() != nullptr})
        EXPECT_TRUE(present);
    // Every configuration component is filled in the scene.
    EXPECT_NE(bootstrap->m_coreUIInterface->GetInfoPopUp(), nullptr);
    EXPECT_NE(bootstrap->m_coreUIInterface->GetForceConnectionPopUp(), nullptr);
    ASSERT_NE(Umbrella::Core()->GetCanvas(), nullptr);
    EXPECT_EQ(Umbrella::Core()->GetCanvas()->gameObject()->name, "PopupCanvas");
    EXPECT_EQ(bootstrap->GetInputController()->MaxFingerCount(), 5);
    EXPECT_EQ(bootstrap->GetAudioManager()->ChannelCount(), 5);
    EXPECT_NE(bootstrap->GetAudioManager()->AudioSoundList(), nullptr);
    ASSERT_EQ(bootstrap->m_sceneExecutionOrder.size(), 1u);
    EXPECT_TRUE(bootstrap->m_sceneExecutionOrder[0]->activeSelf());
    // The game's own buckets are in the store: what was once answered 0 without a word now keeps.
    Tessel::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, 7);
    EXPECT_EQ(Tessel::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL), 7);
    // An information pop-up opens on the framework's canvas and blocks touch until it closes.
    TSCore::UI::PopUpInfo* info = Umbrella::Core()->ShowPopUpInfo(nullptr, "Saved.");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(bootstrap->GetInputController()->ShowingPopUpCount(), 1u);
    info->Close();
    Frame();  // the closed pop-up goes at the end of the frame
    EXPECT_EQ(bootstrap->GetInputController()->ShowingPopUpCount(), 0u);

    // The first scene loaded again: its Bootstrap goes, nothing is built a second time.
    TSCore::CoreAccess* core = Umbrella::Core();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    Frame();
    EXPECT_EQ(Bootstrap::Instance(), bootstrap);
    EXPECT_EQ(Umbrella::Core(), core);
    EXPECT_EQ(RootsNamed("Framework"), 1);
    for (const char* name :
         {"AppDelegateLoudspeaker", "DeviceSettingsManager", "TSInputController", "Haptics"})
        EXPECT_EQ(RootsNamed(name), 1) << name;
    EXPECT_EQ(Tessel::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL), 7);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

}  // namespace
