/*
 * Builds a working audio environment for each test and takes it down again, so that no switch,
 * voice or setting carries over. SetUp starts the null output, opens an empty settings folder,
 * publishes the saved data through the locator and loads the mixer and sound list into an
 * AudioInterface. It leaves m_audio uninitialised, so a test can change the stored switches or the
 * interface before it calls Initialise. After that, tests make sounds with Clip, move time with
 * Run and inspect the result with VoicesOf and m_log.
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
#include "core/Umbrella.h"
#include "core/savedata/SaveDataManager.h"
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
#include "engine/scene/GameObject.h"

namespace audioservicetest {

// The framework's buckets only.
class NoProjectBuckets final : public TSCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(TSCore::SaveData::BucketList&) override {}
};

// The null output on the test's frames, the game's mixer and sound list, saved data in a folder of
// its own behind the locator's core group, and the warnings and errors logged.
class AudioServiceTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The types are registered before the first Load or AddComponent that names them further
        // down.
        engine::RegisterEngineTypes();
        engine::TypeRegistry::Register<TSAudio::AudioSoundList>();
        engine::TypeRegistry::Register<TSAudio::AudioChannel>();
        engine::TypeRegistry::Register<TSAudio::AudioInterface>();
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        engine::AudioListener::Reset();
        ASSERT_TRUE(engine::AudioSystem::Start(engine::AudioOutput::Null));
        engine::Debug::SetStderrEnabled(false);
        // Listening starts before the assets are loaded, so a warning from loading also reaches
        // m_log and fails the tests that expect it to be empty.
        engine::Debug::logMessageReceived().Subscribe(m_listener);

        // The process id and test name keep test processes running side by side apart: process
        // 4711 might use tessel-audio-4711-InitialiseReadsTheStoredSwitches.
        m_dir = std::filesystem::temp_directory_path() /
                ("tessel-audio-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an interrupted run with the same process id could hold stored switches,
        // so it is removed before the settings are opened.
        std::filesystem::remove_all(m_dir);
        engine::StoredSettings::Open(m_dir);
        TSCore::Umbrella::ResetForTests();
        m_saveData = std::make_unique<TSCore::SaveData::SaveDataManager>();
        m_saveData->Initialise(&m_buckets);
        // The locator receives a plain pointer while the fixture keeps ownership, so TearDown
        // resets the locator before it frees the manager.
        TSCore::Umbrella::InitialiseCoreUmbrella(m_saveData.get(), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);

        m_mixer = engine::Resources::Load<engine::AudioMixer>("Audio/GameMixer");
        m_soundList = engine::Resources::Load<TSAudio::AudioSoundList>("Audio/AudioSoundList");
        ASSERT_NE(m_mixer, nullptr);
        ASSERT_NE(m_soundList, nullptr);
        m_interface = engine::GameObject::Create("Audio")->AddComponent<TSAudio::AudioInterface>();
        m_interface->SetAudioMixer(m_mixer);
        m_interface->SetAudioSoundList(m_soundList);
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        // The time scale is global, and some tests end with it changed, such as the half speed
        // case of the callback test.
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
        engine::AudioSystem::Shutdown();
        engine::AudioListener::Reset();
        engine::Resources::UnloadAll();
        TSCore::Umbrella::ResetForTests();
        m_saveData.reset();
        // The settings are closed before their folder is deleted.
        engine::StoredSettings::Close();
        std::filesystem::remove_all(m_dir);
        engine::Application::ResetForTests();
    }

    // Frames of dt until `seconds` have passed on the frame clock.
    void Run(double seconds, double dt = 0.05) {
        // The small tolerance absorbs rounding. Ten steps of 0.1 add up to slightly less than 1.0,
        // so without it Run(1.0, 0.1) would take an eleventh frame. A length that is not a
        // multiple of dt is rounded up: 0.12 s at 0.05 takes three frames.
        for (double t = 0; t + 1e-9 < seconds; t += dt) Frame(dt);
    }
    // A clip of `seconds` at half level, and a reference to it.
    TSAudio::AudioClipReference Clip(double seconds, float volume = 1.0f) {
        // Adding 0.5 before the cast rounds to the nearest whole frame instead of cutting off.
        const int frames = static_cast<int>(seconds * engine::AudioSystem::SAMPLE_RATE + 0.5);
        auto clip = engine::AudioClip::Create("clip" + std::to_string(m_clips.size()), frames, 1,
                                              engine::AudioSystem::SAMPLE_RATE);
        std::vector<float> data(static_cast<size_t>(frames), 0.5f);
        clip->SetData(data, 0);
        // The fixture keeps ownership, so a clip outlives the reference returned here and stays
        // valid while voices play it.
        m_clips.push_back(std::move(clip));
        TSAudio::AudioClipReference ref;
        ref.audioClip = m_clips.back().get();
        ref.volume = volume;
        return ref;
    }
    std::vector<engine::AudioVoiceInfo> VoicesOf(const engine::AudioClip* clip) const {
        std::vector<engine::AudioVoiceInfo> found;
        // Matches by clip and not by channel, so one-shots and channel playback of the same clip
        // are counted together.
        for (const auto& v : engine::AudioSystem::Voices())
            if (v.clip == clip) found.push_back(v);
        return found;
    }

    std::filesystem::path m_dir;
    NoProjectBuckets m_buckets;
    std::unique_ptr<TSCore::SaveData::SaveDataManager> m_saveData;
    engine::AudioMixer* m_mixer = nullptr;
    TSAudio::AudioSoundList* m_soundList = nullptr;
    TSAudio::AudioInterface* m_interface = nullptr;
    TSAudio::AudioManager m_audio;
    std::vector<std::unique_ptr<engine::AudioClip>> m_clips;
    std::vector<std::string> m_log;  // warnings and errors
    // Kept as a member because TearDown has to unsubscribe the same delegate; it captures this and
    // must not be called once the fixture is gone.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Warning) m_log.push_back(message);
        }};
};

}  // namespace audioservicetest
