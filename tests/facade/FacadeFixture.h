/*
 * Brings up the game's services for facade tests without a real window, speaker or vibration
 * device. A test class derives from the fixture: setup prepares the engine, registers the game's
 * types and opens a private settings folder, and the test then calls StartServices itself when it
 * wants live services. That call wires saved data, core UI, audio and haptics into the static
 * umbrella, which receives raw pointers to objects the fixture keeps. Tests read results back
 * through the recorded pulses, the collected errors and the voice counters, and teardown clears
 * the static state again.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioChannel.h"
#include "audio/AudioInterface.h"
#include "audio/AudioManager.h"
#include "audio/AudioSoundList.h"
#include "core/MissingService.h"
#include "core/Umbrella.h"
#include "core/savedata/SaveDataManager.h"
#include "core/ui/CoreUI.h"
#include "core/ui/CoreUIInterface.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpInfo.h"
#include "core/ui/UIAnimator.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "facade/PopUpSettings.h"
#include "facade/SettingsButton.h"
#include "haptics/HapticsBase.h"
#include "haptics/HapticsManager.h"

namespace facadetest {

// Leaves the bucket list as it receives it, so the save manager gets no buckets from the project
// side.
class NoProjectBuckets final : public TSCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(TSCore::SaveData::BucketList&) override {}
};

// A device whose support the test chooses; it counts pulses by type.
class FakeHaptics final : public TSHaptics::HapticsBase {
public:
    explicit FakeHaptics(bool supported, std::vector<int>* pulses)
        : m_supported(supported), m_pulses(pulses) {}
    bool IsSupported() override { return m_supported; }
    // Records the call even when support is off, so a pulse in the list of an unsupported device
    // shows that the caller did not check first. The order is kept: types 3, 3, 1 leave {3, 3, 1}.
    // The result is 0 every time.
    int Trigger(int type) override {
        m_pulses->push_back(type);
        return 0;
    }

private:
    bool m_supported;
    std::vector<int>* m_pulses;
};

// The game's assets, no service registered yet, and every error logged meanwhile. StartServices
// brings up what start-up would: saved data in a folder of its own, the core UI on a root canvas,
// audio on the null output with the game's mixer and sound list, and haptics on a fake device.
class FacadeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 540, 960);
        // The data path and the type registrations come before StartServices, which loads the
        // sound list and mixer by relative path.
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        engine::RegisterEngineTypes();
        engine::TypeRegistry::Register<TSAudio::AudioSoundList>();
        engine::TypeRegistry::Register<TSAudio::AudioChannel>();
        engine::TypeRegistry::Register<TSAudio::AudioInterface>();
        engine::TypeRegistry::Register<TSHaptics::HapticsManager>();
        engine::TypeRegistry::Register<TSCore::UI::UIAnimator>();
        engine::TypeRegistry::Register<TSCore::UI::PopUpInfo>();
        engine::TypeRegistry::Register<TSCore::UI::CoreUIInterface>();
        engine::TypeRegistry::Register<TSCore::UI::PopUpSettings>();
        engine::TypeRegistry::Register<TSCore::UI::SettingsButton>();
        engine::AudioListener::Reset();
        // A failed assertion ends SetUp here and GoogleTest skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(engine::AudioSystem::Start(engine::AudioOutput::Null));
        // These are static and outlive a fixture object, so they are cleared both here and in
        // TearDown; a test neither inherits services nor leaves them behind.
        TSCore::Umbrella::ResetForTests();
        TSCore::MissingService::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        // Errors a test provokes on purpose stay out of the console and are collected in m_errors
        // instead.
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
        // The process id keeps test processes running at the same time apart, and the test name
        // separates tests within one process: process 4242 running test Opens uses
        // "tessel-facade-4242-Opens".
        m_dir = std::filesystem::temp_directory_path() /
                ("tessel-facade-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can be reused, so a leftover folder is emptied before the settings open in
        // it.
        std::filesystem::remove_all(m_dir);
        engine::StoredSettings::Open(m_dir);
    }
    void TearDown() override {
        // Unsubscribing first keeps messages logged during the shutdown below out of m_errors.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        engine::AudioSystem::Shutdown();
        engine::AudioListener::Reset();
        engine::Resources::UnloadAll();
        engine::RenderWorld::Shutdown();
        engine::Screen::Reset();
        TSCore::Umbrella::ResetForTests();
        TSCore::MissingService::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        // Destroyed only after the umbrella reset above, since the umbrella was given this raw
        // pointer.
        m_saveData.reset();
        // The store is closed before its folder is deleted.
        engine::StoredSettings::Close();
        std::filesystem::remove_all(m_dir);
        engine::Application::ResetForTests();
    }

    // The sound list assertion returns from this function only, not from the calling test, which
    // would go on with audio and haptics not set up. A test that must stop there can check
    // HasFatalFailure after the call.
    void StartServices(bool hapticsSupported = true) {
        m_saveData = std::make_unique<TSCore::SaveData::SaveDataManager>();
        m_saveData->Initialise(&m_buckets);

        engine::GameObject* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        m_canvas = root->AddComponent<engine::Canvas>();
        // The information pop-up's template: the pop-up alone, kept switched off.
        engine::GameObject* info = engine::GameObject::Create("PopUpInfo");
        info->AddComponent<engine::RectTransform>();
        info->AddComponent<TSCore::UI::PopUpInfo>();
        info->SetActive(false);
        auto* config =
            engine::GameObject::Create("CoreUIInterface")->AddComponent<TSCore::UI::CoreUIInterface>();
        // The config is filled before Initialise receives it; the audio config below follows the
        // same order.
        config->m_canvas = m_canvas;
        config->m_infoPopUpTemplate = info;
        m_coreUI.Initialise(config);
        // Only saved data and the core UI are supplied; the other five arguments are null.
        TSCore::Umbrella::InitialiseCoreUmbrella(m_saveData.get(), nullptr, nullptr, nullptr, &m_coreUI,
                                                 nullptr, nullptr);

        m_soundList = engine::Resources::Load<TSAudio::AudioSoundList>("Audio/AudioSoundList");
        ASSERT_NE(m_soundList, nullptr);
        auto* audioConfig = engine::GameObject::Create("Audio")->AddComponent<TSAudio::AudioInterface>();
        audioConfig->SetAudioMixer(engine::Resources::Load<engine::AudioMixer>("Audio/GameMixer"));
        audioConfig->SetAudioSoundList(m_soundList);
        m_audio.Initialise(audioConfig);
        TSCore::Umbrella::InitialiseAudioUmbrella(&m_audio);

        m_haptics = engine::GameObject::Create("Haptics")->AddComponent<TSHaptics::HapticsManager>();
        m_haptics->Initialise(std::make_unique<FakeHaptics>(hapticsSupported, &m_pulses));
        TSCore::Umbrella::InitialiseHapticsUmbrella(m_haptics);
    }

    // Voices of the sound list's clip now playing on `channel` of the audio service.
    int VoicesOn(const TSAudio::AudioClipReference& clip, int channel) const {
        // Needs StartServices to have run and a channel that exists, because the result is
        // dereferenced unchecked. Clip and source must both match: with two voices of a clip on
        // channel 0 and one on channel 1, asking for channel 0 gives 2.
        const engine::AudioSource* source = m_audio.GetChannel(channel)->GetAudioSource();
        int count = 0;
        for (const auto& v : engine::AudioSystem::Voices())
            if (v.clip == clip.audioClip.Get() && v.source == source) ++count;
        return count;
    }
    // Counts one-shot voices of the clip whatever source plays them, unlike VoicesOn, which ties
    // them to one channel and ignores the one-shot flag.
    int OneShotsOf(const TSAudio::AudioClipReference& clip) const {
        int count = 0;
        for (const auto& v : engine::AudioSystem::Voices())
            if (v.clip == clip.audioClip.Get() && v.oneShot) ++count;
        return count;
    }

    std::filesystem::path m_dir;
    NoProjectBuckets m_buckets;
    std::unique_ptr<TSCore::SaveData::SaveDataManager> m_saveData;
    TSCore::UI::CoreUI m_coreUI;
    engine::Canvas* m_canvas = nullptr;
    TSAudio::AudioSoundList* m_soundList = nullptr;
    TSAudio::AudioManager m_audio;
    TSHaptics::HapticsManager* m_haptics = nullptr;
    // The fake device holds a pointer to this vector, which lives until the fixture itself is
    // destroyed, after TearDown.
    std::vector<int> m_pulses;
    std::vector<std::string> m_errors;
    // Kept as a member so that Unsubscribe is given the same delegate as Subscribe. It captures
    // this and stores errors only; other log types are dropped.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) m_errors.push_back(message);
        }};
};

}  // namespace facadetest
