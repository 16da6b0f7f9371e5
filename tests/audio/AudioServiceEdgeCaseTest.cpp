#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioServiceFixture.h"
#include "core/savedata/BucketAudio.h"
#include "engine/audio/AudioSource.h"

namespace audioservicetest {
namespace {

using ::testing::HasSubstr;
using TSAudio::AudioManager;

// A fade that could never end, or would set a volume that is not a number on every frame, is
// refused at once with one error and leaves the volume alone.
TEST_F(AudioServiceTest, AFadeWithATimeOrVolumeThatIsNotFiniteIsRefused) {
    m_audio.Initialise(m_interface);
    m_audio.Play(Clip(5.0), AudioManager::CHANNEL_MUSIC, 0, true, true);
    engine::AudioSource* music = m_audio.GetAudioSourceForChannel(1);
    m_audio.SetChannelVolumeInTime(1, 0.5f, 0);
    ASSERT_EQ(music->volume(), 0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float volume;
        float time;
    } cases[] = {{0.2f, nan}, {0.2f, inf}, {nan, 1}, {nan, 0}, {inf, 1}, {-inf, 0}};
    for (const auto& c : cases) {
        m_log.clear();
        m_audio.SetChannelVolumeInTime(1, c.volume, c.time);
        Run(1.0, 0.1);
        EXPECT_EQ(music->volume(), 0.5f) << c.volume << " over " << c.time;
        ASSERT_EQ(m_log.size(), 1u) << c.volume << " over " << c.time;
        EXPECT_THAT(m_log[0], HasSubstr("SetChannelVolumeInTime"));
    }
    // A refused setting leaves a running fade alone.
    m_audio.SetChannelVolumeInTime(1, 1, 1);
    m_audio.SetChannelVolumeInTime(1, nan, 1);
    Run(1.5, 0.1);
    EXPECT_EQ(music->volume(), 1.0f);
}

// Initialising again (a scene with its own mixer) replaces the channels instead of adding to them.
TEST_F(AudioServiceTest, InitialisingTwiceReplacesTheChannels) {
    m_audio.Initialise(m_interface);
    const int count = m_audio.ChannelCount();
    m_audio.Play(Clip(5.0), AudioManager::CHANNEL_MUSIC, 0, true, true);
    m_audio.SetChannelVolumeInTime(1, 0, 2);
    engine::Ref<TSAudio::AudioChannel> old(m_audio.GetChannel(1));
    Run(0.2);

    m_audio.Initialise(m_interface);
    Run(0.2);
    EXPECT_EQ(m_audio.ChannelCount(), count);
    EXPECT_FALSE(old) << "the first channels' objects are gone";
    EXPECT_EQ(engine::AudioSystem::ActiveVoiceCount(), 0) << "and what they played stopped";
    engine::AudioSource* music = m_audio.GetAudioSourceForChannel(1);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->volume(), 1.0f);
    m_audio.SetChannelVolumeInTime(1, 0.25f, 0.5f);
    Run(1.0);
    EXPECT_EQ(music->volume(), 0.25f);
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// A sound on a number that is not a channel's still calls back when it has ended; without a
// runner to wait on, a warning says the callback will not come.
TEST_F(AudioServiceTest, PlayOutsideTheChannelsCallsBackAfterTheClip) {
    m_audio.Initialise(m_interface);
    int called = 0;
    m_audio.Play(Clip(0.5), 42, 0, true, false, [&called] { ++called; });
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("callback is not called"));
    m_log.clear();

    auto* runner = engine::GameObject::Create("Runner")->AddComponent<engine::Behaviour>();
    m_audio.SetRoutineRunner(runner);
    m_audio.Play(Clip(0.5), 42, 0, true, false, [&called] { ++called; });
    Run(0.4);
    EXPECT_EQ(called, 0);
    Run(0.2);
    EXPECT_EQ(called, 1);
    Run(1.0);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// The runner and the audio interface live on scene objects the service outlives. Once either is
// destroyed the service answers as it would without it, says so once, and reads no freed memory.
TEST_F(AudioServiceTest, AFadeAfterTheRunnersObjectIsDestroyedRunsOnTheChannel) {
    m_audio.Initialise(m_interface);
    m_audio.Play(Clip(5.0), AudioManager::CHANNEL_MUSIC, 0, true, true);
    engine::AudioSource* music = m_audio.GetAudioSourceForChannel(1);
    ASSERT_NE(music, nullptr);
    engine::GameObject* runnerObject = engine::GameObject::Create("Runner");
    m_audio.SetRoutineRunner(runnerObject->AddComponent<engine::Behaviour>());
    engine::Object::DestroyImmediate(runnerObject);

    m_audio.SetChannelVolumeInTime(1, 0.25f, 0.5f);
    m_audio.SetChannelVolumeInTime(1, 0.5f, 0.5f);
    Run(1.0);
    EXPECT_EQ(music->volume(), 0.5f);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("routine runner"));
}

TEST_F(AudioServiceTest, SwitchesAfterTheInterfacesObjectIsDestroyedAreStoredWithoutASnapshot) {
    m_audio.Initialise(m_interface);
    ASSERT_EQ(m_audio.AudioSoundList(), m_soundList);
    engine::Object::DestroyImmediate(m_interface->gameObject());

    m_audio.SetMusicEnabled(false);
    m_audio.SetSFXEnabled(false);
    m_audio.MuteForAds();
    m_audio.HandleAdShown("interstitial");
    EXPECT_EQ(m_audio.AudioSoundList(), nullptr);
    EXPECT_FALSE(m_audio.MusicEnabled());
    EXPECT_FALSE(m_saveData->GetBool(TSCore::SaveData::BucketAudio::MUSIC_ENABLED, "", true));
    EXPECT_FALSE(m_saveData->GetBool(TSCore::SaveData::BucketAudio::SFX_ENABLED, "", true));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("audio interface"));

    // A new interface brings the service back.
    m_log.clear();
    auto* again = engine::GameObject::Create("Audio")->AddComponent<TSAudio::AudioInterface>();
    again->SetAudioMixer(m_mixer);
    again->SetAudioSoundList(m_soundList);
    m_audio.Initialise(again);
    EXPECT_EQ(m_audio.AudioSoundList(), m_soundList);
    EXPECT_FALSE(m_audio.MusicEnabled()) << "read back from saved data";
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// An audio interface without a mixer is a setup mistake: said once, and no channels.
TEST_F(AudioServiceTest, AnInterfaceWithoutAMixerMakesNoChannelsAndSaysSo) {
    m_interface->SetAudioMixer(nullptr);
    m_audio.Initialise(m_interface);
    EXPECT_EQ(m_audio.ChannelCount(), 0);
    ASSERT_FALSE(m_log.empty());
    EXPECT_THAT(m_log[0], HasSubstr("has no mixer"));
}

// The number one past the last channel is outside the channels like any other. Four groups make
// four channels in a list with no spare room, so a look one past its end reads outside the block
// and the sanitizer stops the test.
TEST_F(AudioServiceTest, OnePastTheLastChannelIsOutsideTheChannels) {
    auto mixer = engine::AudioMixer::Create(
        "Four", {{"Master", "", 1}, {"Music", "Master", 1}, {"SFX", "Master", 1}, {"Voice", "Master", 1}},
        {{"All", {}}, {"None", {}}, {"MusicOnly", {}}, {"SFXOnly", {}}});
    m_interface->SetAudioMixer(mixer.get());
    m_audio.Initialise(m_interface);
    ASSERT_EQ(m_audio.ChannelCount(), 4);
    const int past = m_audio.ChannelCount();
    m_audio.Play(Clip(5.0), AudioManager::CHANNEL_MUSIC, 0, true, true);
    engine::AudioSource* music = m_audio.GetAudioSourceForChannel(AudioManager::CHANNEL_MUSIC);

    auto clip = Clip(0.5);
    m_audio.Play(clip, past);
    m_audio.PlayOneShot(clip, past, 0.5f);
    const auto voices = VoicesOf(clip.audioClip.Get());
    ASSERT_EQ(voices.size(), 2u);
    for (const auto& voice : voices) EXPECT_EQ(voice.group, nullptr) << "played outside the mixer";

    m_audio.Stop(past);
    m_audio.SetChannelVolumeInTime(past, 0, 1);
    m_audio.SetChannelVolumeInTime(past, 0, 0);
    m_audio.PauseChannel(past, 1);
    m_audio.UnpauseChannel(past, 1);
    ASSERT_EQ(m_log.size(), 4u);
    for (const std::string& line : m_log) EXPECT_THAT(line, HasSubstr("no channel 4 (channels 0 to 3)"));
    Run(1.5, 0.1);
    EXPECT_EQ(music->volume(), 1.0f);
    EXPECT_TRUE(music->isPlaying());
    m_audio.Initialise(nullptr);
}

}  // namespace
}  // namespace audioservicetest
