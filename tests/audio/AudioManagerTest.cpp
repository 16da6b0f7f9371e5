/*
 * Runs the audio manager against a real mixer, save data and sound list, and checks the results in
 * source volumes, active voices, mixer snapshots, stored switches and logged errors. Initialise
 * has to come before channels are used, since it builds one channel per mixer group and applies
 * the stored switches. From there a clip takes one of two ways: a valid channel index plays it on
 * that channel's source and through its group, while another index plays it as a one-shot outside
 * the mixer. Fades, pauses and end-of-clip callbacks move on in game time, so the tests step
 * frames and check values part of the way as well as at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AudioServiceFixture.h"
#include "core/AudioAccess.h"
#include "core/CoreAccess.h"
#include "core/savedata/BucketAudio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace audioservicetest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TSAudio::AudioManager;
using TSCore::SaveData::BucketAudio;

// Returns -1 when no group has the name. The cases expect 0 or 1, so a misspelt name fails instead
// of passing for a silent group.
float GroupVolume(engine::AudioMixer* mixer, const char* name) {
    for (auto* g : mixer->FindMatchingGroups(""))
        if (g->name == name) return g->effectiveVolume();
    return -1;
}

// A channel's index is the position of its group in the mixer's list. Other tests count on this
// when they play on CHANNEL_SFX and then read channel 2, so reordering the groups would break that
// match.
TEST_F(AudioServiceTest, OneChannelPerMixerGroupOnPersistentObjects) {
    m_audio.Initialise(m_interface);
    ASSERT_EQ(m_audio.ChannelCount(), 5);
    std::vector<std::string> names;
    for (int i = 0; i < m_audio.ChannelCount(); ++i) {
        TSAudio::AudioChannel* channel = m_audio.GetChannel(i);
        names.push_back(channel->gameObject()->name);
        EXPECT_EQ(channel->gameObject()->scene(), engine::SceneManager::PersistentScene());
        EXPECT_EQ(channel->GetAudioMixerGroup(), m_mixer->FindMatchingGroups("")[static_cast<size_t>(i)]);
        EXPECT_EQ(channel->GetAudioSource()->outputAudioMixerGroup(), channel->GetAudioMixerGroup());
    }
    EXPECT_THAT(names, ElementsAre("Master Channel (0)", "Music Channel (1)", "SFX Channel (2)",
                                   "Example Channel (3)", "Example2 Channel (4)"));
    EXPECT_EQ(m_audio.AudioSoundList(), m_soundList);
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// A null delegate is accepted: it leaves no channels and no sound list, and Play still makes the
// clip heard.
TEST_F(AudioServiceTest, WithoutADelegateThereAreNoChannels) {
    m_audio.Initialise(nullptr);
    EXPECT_EQ(m_audio.ChannelCount(), 0);
    EXPECT_EQ(m_audio.AudioSoundList(), nullptr);
    m_audio.Play(Clip(0.5), AudioManager::CHANNEL_SFX);  // plays outside the mixer instead
    EXPECT_EQ(engine::AudioSystem::ActiveVoiceCount(), 1);
}

TEST_F(AudioServiceTest, TheSwitchesPickTheSnapshotAndAreStored) {
    m_audio.Initialise(m_interface);
    const struct {
        bool music, sfx;
        const char* snapshot;
        float musicVolume, sfxVolume;
    } cases[] = {
        {true, true, "All", 1, 1},    {true, false, "MusicOnly", 1, 0}, {false, true, "SFXOnly", 0, 1},
        {false, false, "None", 0, 0}, {true, true, "All", 1, 1},  // back from none, not only where the mixer
                                                                  // starts
    };
    // The switches are set one after the other, so a case can pass through another state. From
    // MusicOnly to SFXOnly, turning music off first gives None, and turning effects on then gives
    // SFXOnly. Only the state after both calls is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snapshot);
        m_audio.SetMusicEnabled(c.music);
        m_audio.SetSFXEnabled(c.sfx);
        Frame();
        ASSERT_NE(m_mixer->targetSnapshot(), nullptr);
        EXPECT_EQ(m_mixer->targetSnapshot()->name, c.snapshot);
        EXPECT_FALSE(m_mixer->inTransition()) << "moved at once";
        EXPECT_EQ(GroupVolume(m_mixer, "Music"), c.musicVolume);
        EXPECT_EQ(GroupVolume(m_mixer, "Example"), c.sfxVolume)
            << "the game's groups follow the effects switch";
        // Reading with the opposite value as the fallback makes a missing key fail, so a pass
        // proves that the switch was stored.
        EXPECT_EQ(m_saveData->GetBool(BucketAudio::MUSIC_ENABLED, "", !c.music), c.music);
        EXPECT_EQ(m_saveData->GetBool(BucketAudio::SFX_ENABLED, "", !c.sfx), c.sfx);
    }
}

TEST_F(AudioServiceTest, InitialiseReadsTheStoredSwitches) {
    m_saveData->SetBool(BucketAudio::MUSIC_ENABLED, "", false);
    m_audio.Initialise(m_interface);
    EXPECT_FALSE(m_audio.MusicEnabled());
    EXPECT_TRUE(m_audio.SFXEnabled()) << "a missing key reads as on";
    // No switch was set and no frame has run, so Initialise itself must have picked the snapshot.
    EXPECT_EQ(m_mixer->targetSnapshot()->name, "SFXOnly");
}

// Each switch saves on its own: the other one's save must not be what stores it.
TEST_F(AudioServiceTest, EachSwitchAloneIsThereAtTheNextStart) {
    // Each round changes one switch only. If its setter did not save, the second manager would
    // read the true stored at the top of the round and the test would fail.
    for (const bool music : {true, false}) {
        SCOPED_TRACE(music ? "music" : "sound effects");
        m_saveData->SetBool(BucketAudio::MUSIC_ENABLED, "", true);
        m_saveData->SetBool(BucketAudio::SFX_ENABLED, "", true);
        // Initialise is called again on the same manager in the second round, to take in the two
        // keys just reset.
        m_audio.Initialise(m_interface);
        if (music)
            m_audio.SetMusicEnabled(false);
        else
            m_audio.SetSFXEnabled(false);

        // A second manager on the same delegate stands for the next start of the game: it knows
        // the switches only from the save data.
        AudioManager restarted;
        restarted.Initialise(m_interface);
        EXPECT_EQ(restarted.MusicEnabled(), !music);
        EXPECT_EQ(restarted.SFXEnabled(), music);
        // Initialising without a delegate leaves the local manager with no channels before it goes
        // out of scope.
        restarted.Initialise(nullptr);
    }
}

TEST_F(AudioServiceTest, PlayWithoutForceKeepsThePlayingClipAndWithForceRestarts) {
    m_audio.Initialise(m_interface);
    auto first = Clip(2.0, 0.5f);
    auto second = Clip(2.0);
    m_audio.GetChannel(2)->SetVolume(0.8f);
    m_audio.Play(first, AudioManager::CHANNEL_SFX);
    Run(0.5);
    engine::AudioSource* source = m_audio.GetAudioSourceForChannel(2);
    EXPECT_FLOAT_EQ(source->volume(), 0.4f) << "clip volume × channel volume";

    m_audio.Play(second, AudioManager::CHANNEL_SFX, 0, false);
    Frame();
    EXPECT_EQ(source->clip(), first.audioClip.Get());
    // The first clip has played for about half a second. Had the second call restarted the source,
    // its time would be close to zero.
    EXPECT_GT(source->time(), 0.4f) << "the first clip went on";

    m_audio.Play(second, AudioManager::CHANNEL_SFX, 0, true);
    EXPECT_EQ(source->clip(), second.audioClip.Get());
    EXPECT_LT(source->time(), 0.05f);
    Frame();
    EXPECT_TRUE(VoicesOf(first.audioClip.Get()).empty());
    EXPECT_EQ(VoicesOf(second.audioClip.Get()).size(), 1u);

    // A stopped channel plays a clip asked for without force.
    m_audio.Stop(AudioManager::CHANNEL_SFX);
    m_audio.Play(first, AudioManager::CHANNEL_SFX, 0, false);
    EXPECT_EQ(source->clip(), first.audioClip.Get());
}

// The callback follows the clip's length and not the state of the source, so stopping the channel
// does not cancel it. It counts game time: at half speed a clip of 2 seconds calls back after 4
// real seconds.
TEST_F(AudioServiceTest, TheEndOfClipCallbackComesAfterTheClipsLengthInGameTime) {
    m_audio.Initialise(m_interface);
    const struct {
        const char* what;
        float timeScale;
        bool stop;
        double realSeconds;
    } cases[] = {
        {"playing through", 1.0f, false, 2.0},
        {"stopped on the way", 1.0f, true, 2.0},
        {"at half speed", 0.5f, false, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Time::SetTimeScale(c.timeScale);
        int calls = 0;
        // The lambda holds a reference to a local of this round, so the callback must have run
        // before the round ends.
        m_audio.Play(Clip(2.0), AudioManager::CHANNEL_MUSIC, 0, true, false, [&calls] { ++calls; });
        Run(0.5);
        if (c.stop) m_audio.Stop(AudioManager::CHANNEL_MUSIC);
        // This stops 0.1 seconds short of the due time and the next run crosses it. At half speed
        // that is 0.5 + 3.4 = 3.9 seconds with no call, then 4.05 with one.
        Run(c.realSeconds - 0.5 - 0.1, 0.05);
        EXPECT_EQ(calls, 0);
        Run(0.15, 0.05);
        EXPECT_EQ(calls, 1);
        Run(1.0);
        EXPECT_EQ(calls, 1) << "once";
    }
}

// Each Play starts a timer of its own, but the channel keeps only the latest callback. The first
// timer is due at 1.0 and the second at 0.5 + 2.0 = 2.5. At 1.1 the first has run out and called
// the second callback, and by 3.1 the second timer has called it again, which makes two calls and
// none for the first.
TEST_F(AudioServiceTest, AnEarlierPlaysRoutineCallsTheLatestCallback) {
    m_audio.Initialise(m_interface);
    int first = 0, second = 0;
    m_audio.Play(Clip(1.0), AudioManager::CHANNEL_SFX, 0, true, false, [&first] { ++first; });
    Run(0.5);
    m_audio.Play(Clip(2.0), AudioManager::CHANNEL_SFX, 0, true, false, [&second] { ++second; });
    Run(0.6);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "the first clip's timer ran out and called what the channel holds now";
    Run(2.0);
    EXPECT_EQ(second, 2);
}

TEST_F(AudioServiceTest, AOneShotOutsideTheChannelsPlaysAtFullVolumeOutsideTheMixer) {
    m_audio.Initialise(m_interface);
    m_audio.SetSFXEnabled(false);
    m_audio.SetMusicEnabled(false);
    auto clip = Clip(0.5, 0.3f);
    // With five channels, 5 is the first index past the end, and -7 is below the range. Both are
    // treated like CHANNEL_ONESHOT.
    for (int channel : {AudioManager::CHANNEL_ONESHOT, 5, -7}) {
        SCOPED_TRACE(channel);
        m_audio.PlayOneShot(clip, channel, 0.5f);
        Frame();
        auto voices = VoicesOf(clip.audioClip.Get());
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_EQ(voices[0].group, nullptr);
        // Neither the clip's volume of 0.3 nor the 0.5 passed in has an effect on this route.
        EXPECT_EQ(voices[0].gain, 1.0f) << "not silenced by the none snapshot";
        EXPECT_EQ(voices[0].source->gameObject()->name, "One shot audio");
        // The run outlasts the clip of 0.5 seconds, so the next index finds no voice left over and
        // can expect exactly one.
        Run(0.6);
        EXPECT_TRUE(VoicesOf(clip.audioClip.Get()).empty());
    }
    m_audio.Play(clip, 9);
    EXPECT_EQ(VoicesOf(clip.audioClip.Get()).size(), 1u) << "Play on no channel goes the same way";
    m_audio.Stop(9);  // nothing to stop, and no complaint
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// The expected volume is 0.6 × 0.5 = 0.3. If the channel's own 0.5 counted as well, it would be
// 0.15.
TEST_F(AudioServiceTest, AOneShotOnAChannelGoesThroughItsGroupAtTheClipsVolume) {
    m_audio.Initialise(m_interface);
    m_audio.GetChannel(2)->SetVolume(0.5f);
    auto clip = Clip(0.5, 0.6f);
    m_audio.PlayOneShot(clip, AudioManager::CHANNEL_SFX, 0.5f, 2.0f);
    Frame();
    auto voices = VoicesOf(clip.audioClip.Get());
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].group, m_audio.GetChannel(2)->GetAudioMixerGroup());
    EXPECT_FLOAT_EQ(voices[0].volume, 0.3f) << "clip volume × the one-shot's, without the channel volume";
    EXPECT_FLOAT_EQ(voices[0].pitch, 2.0f);
}

TEST_F(AudioServiceTest, AVolumeFadeReachesItsTargetAfterItsTime) {
    m_audio.Initialise(m_interface);
    // A runner of the test's own hosts the fades, so that it can be destroyed further down without
    // touching the manager or its channels.
    auto* runner = engine::GameObject::Create("Runner")->AddComponent<engine::Behaviour>();
    m_audio.SetRoutineRunner(runner);
    m_audio.Play(Clip(5.0), AudioManager::CHANNEL_MUSIC, 0, true, true);
    engine::AudioSource* music = m_audio.GetAudioSourceForChannel(1);

    // A time of zero sets the volume inside the call; no frame runs before the check.
    m_audio.SetChannelVolumeInTime(1, 0, 0);
    EXPECT_EQ(music->volume(), 0.0f) << "at once";

    // The fade goes from 0 to 1 in 2 seconds of game time, so one second gives 0.5. The second at
    // time scale 0 adds nothing, and one more at normal speed completes it.
    m_audio.SetChannelVolumeInTime(1, 1, 2);
    Run(1.0, 0.1);
    EXPECT_NEAR(music->volume(), 0.5f, 1e-4f);
    engine::Time::SetTimeScale(0);
    Run(1.0, 0.1);
    EXPECT_NEAR(music->volume(), 0.5f, 1e-4f) << "game time stood still";
    engine::Time::SetTimeScale(1);
    Run(1.0, 0.1);
    EXPECT_EQ(music->volume(), 1.0f) << "exactly the target";

    // The runner owns the fade: its object going away ends the fade where it was.
    m_audio.SetChannelVolumeInTime(1, 0, 2);
    // A quarter of the fade has passed when the runner goes: 1 - 0.5 / 2 = 0.75. The 2 seconds
    // after that would have finished it.
    Run(0.5, 0.1);
    engine::Object::DestroyImmediate(runner->gameObject());
    Run(2.0, 0.1);
    EXPECT_NEAR(music->volume(), 0.75f, 1e-4f);
}

TEST_F(AudioServiceTest, ANewVolumeSettingReplacesARunningFade) {
    m_audio.Initialise(m_interface);
    engine::AudioSource* sfx = m_audio.GetAudioSourceForChannel(2);
    m_audio.SetChannelVolumeInTime(2, 0, 1);
    Run(0.5, 0.1);
    m_audio.SetChannelVolumeInTime(2, 0.8f, 0);
    // The old fade had half a second left. Running for a full one shows that it was cancelled,
    // since otherwise it would have pulled the volume down to 0.
    Run(1.0, 0.1);
    EXPECT_EQ(sfx->volume(), 0.8f);

    TSCore::Umbrella::InitialiseAudioUmbrella(&m_audio);
    TSCore::Umbrella::Audio()->SetChannelVolume(2, 0.25f);
    EXPECT_EQ(sfx->volume(), 0.25f);
}

// The fade changes the source's volume but leaves the channel's 0.8 alone, which is how the resume
// knows where to return. Half of a one-second fade gives 0.4 in both directions.
TEST_F(AudioServiceTest, PauseAndUnpauseFadeOverGameTime) {
    m_audio.Initialise(m_interface);
    m_audio.GetChannel(1)->SetVolume(0.8f);
    m_audio.Play(Clip(5.0), AudioManager::CHANNEL_MUSIC, 0, true, true);
    engine::AudioSource* music = m_audio.GetAudioSourceForChannel(1);
    Frame();

    m_audio.PauseChannel(1, 1.0f);
    // The channel counts as paused from the start of the fade, while the source plays on until the
    // volume reaches zero. Code that needs to know whether sound is still coming out has to ask
    // the source.
    EXPECT_TRUE(m_audio.GetChannel(1)->GetChannelPaused());
    Run(0.5, 0.1);
    EXPECT_NEAR(music->volume(), 0.4f, 1e-4f);
    EXPECT_TRUE(music->isPlaying());
    Run(0.5, 0.1);
    EXPECT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->isPaused());
    const float pausedAt = music->time();
    Run(0.5);
    // The source keeps its position while paused, so the resume goes on from there and does not
    // start the clip again.
    EXPECT_EQ(music->time(), pausedAt);

    m_audio.UnpauseChannel(1, 1.0f);
    EXPECT_FALSE(m_audio.GetChannel(1)->GetChannelPaused());
    EXPECT_FALSE(music->isPaused()) << "a resume fade starts playing at once";
    Run(0.5, 0.1);
    EXPECT_NEAR(music->volume(), 0.4f, 1e-4f);
    Run(0.5, 0.1);
    EXPECT_EQ(music->volume(), 0.8f) << "back to the channel volume";
    EXPECT_GT(music->time(), pausedAt);
}

TEST_F(AudioServiceTest, PauseAndUnpauseAtOnceAndAcrossEachOther) {
    m_audio.Initialise(m_interface);
    m_audio.Play(Clip(5.0), AudioManager::CHANNEL_MUSIC, 0, true, true);
    engine::AudioSource* music = m_audio.GetAudioSourceForChannel(1);

    // Without a duration, pause and resume take effect within the call.
    m_audio.PauseChannel(1);
    EXPECT_TRUE(music->isPaused());
    m_audio.UnpauseChannel(1);
    EXPECT_FALSE(music->isPaused());

    // Resuming with a fade from a pause made at once still plays.
    m_audio.PauseChannel(1);
    m_audio.UnpauseChannel(1, 0.5f);
    EXPECT_FALSE(music->isPaused());
    Run(0.6, 0.1);
    EXPECT_EQ(music->volume(), 1.0f);

    // A resume at once in the middle of a pause fade wins, at the channel volume.
    m_audio.PauseChannel(1, 1.0f);
    // This is halfway through the pause fade. The resume has to end that fade, because otherwise
    // the following second would bring the volume to 0 and pause the source after all.
    Run(0.5, 0.1);
    m_audio.UnpauseChannel(1);
    Run(1.0, 0.1);
    EXPECT_FALSE(music->isPaused());
    EXPECT_EQ(music->volume(), 1.0f);
}

// Both sides of the range 0 to 4 are tried. Play and Stop are not in the table because they accept
// such an index without an error: Play falls back to a one-shot and Stop does nothing.
TEST_F(AudioServiceTest, OperationsOnAChannelThatDoesNotExistAreIgnoredWithAnError) {
    m_audio.Initialise(m_interface);
    engine::AudioSource* music = m_audio.GetAudioSourceForChannel(1);
    const struct {
        const char* operation;
        std::function<void()> call;
    } cases[] = {
        {"SetLooping", [&] { m_audio.SetLooping(5, true); }},
        {"SetChannelVolumeInTime", [&] { m_audio.SetChannelVolumeInTime(-1, 0, 1); }},
        {"PauseChannel", [&] { m_audio.PauseChannel(7, 1); }},
        {"UnpauseChannel", [&] { m_audio.UnpauseChannel(-1); }},
        {"GetChannel", [&] { EXPECT_EQ(m_audio.GetChannel(5), nullptr); }},
        {"GetAudioSourceForChannel", [&] { EXPECT_EQ(m_audio.GetAudioSourceForChannel(100), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // The log is emptied for each case, so the single entry expected below comes from this
        // call alone.
        m_log.clear();
        c.call();
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_THAT(m_log[0], HasSubstr(c.operation));
        EXPECT_THAT(m_log[0], HasSubstr("no channel"));
    }
    // The music channel is unchanged, so a bad index was not redirected to it.
    EXPECT_EQ(music->volume(), 1.0f);
    EXPECT_FALSE(music->loop());
}

// The entries are listed by hand, so a clip added to the sound list is covered only once it is
// added here too. Each needs a clip and a volume above 0 and at most 1.
TEST_F(AudioServiceTest, TheSoundListNamesEveryGameClip) {
    const TSAudio::AudioClipReference* entries[] = {
        &m_soundList->Example,
        &m_soundList->ButtonPositive,
        &m_soundList->ButtonNegative,
        &m_soundList->AutoButton,
        &m_soundList->UpgradeButton,
        &m_soundList->Talk,
        &m_soundList->NewRecord,
        &m_soundList->PrizeBoxCoins,
        &m_soundList->PrizeBoxTopReward,
        &m_soundList->PrizeBoxKeyUnlocked,
        &m_soundList->ProgressRewardTargetHit,
        &m_soundList->MusicMain,
        &m_soundList->MusicMenu,
    };
    for (const auto* entry : entries) {
        ASSERT_NE(entry->audioClip.Get(), nullptr);
        EXPECT_GT(entry->volume, 0.0f);
        EXPECT_LE(entry->volume, 1.0f);
    }
    EXPECT_EQ(m_soundList->MusicMain.audioClip->name, "MusicMain");
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(AudioServiceTest, TheAudioGroupForwardsToTheService) {
    // An access object without a service answers with harmless values: false for a switch and null
    // for the sound list.
    TSCore::AudioAccess empty(nullptr);
    empty.PlaySFX(Clip(0.5));  // no service: nothing, no crash
    EXPECT_FALSE(empty.MusicEnabled());
    EXPECT_EQ(empty.AudioSoundList(), nullptr);

    m_audio.Initialise(m_interface);
    TSCore::Umbrella::InitialiseAudioUmbrella(&m_audio);
    // From here on calls go in through the access object and results are mostly read from the
    // manager, which shows that both work on the same state.
    TSCore::AudioAccess* audio = TSCore::Umbrella::Audio();
    auto music = Clip(1.0);
    auto effect = Clip(1.0);
    audio->PlayMusic(music, 0, true, true);
    audio->PlaySFX(effect);
    EXPECT_EQ(m_audio.GetAudioSourceForChannel(1)->clip(), music.audioClip.Get());
    EXPECT_TRUE(m_audio.GetAudioSourceForChannel(1)->loop());
    EXPECT_EQ(m_audio.GetAudioSourceForChannel(2)->clip(), effect.audioClip.Get());
    audio->PlayOneShotSFX(effect, 0.5f);
    // One voice is the clip played on the effects channel, the other the one-shot. Stopping the
    // channel below ends both.
    EXPECT_EQ(VoicesOf(effect.audioClip.Get()).size(), 2u);
    audio->Stop(2);
    EXPECT_TRUE(VoicesOf(effect.audioClip.Get()).empty());
    audio->SetMusicEnabled(false);
    EXPECT_FALSE(m_audio.MusicEnabled());
    EXPECT_TRUE(audio->SFXEnabled());
    EXPECT_EQ(audio->AudioSoundList(), m_soundList);
}

// With effects off, going back to the player's switches gives MusicOnly, which can be told apart
// from simply going back to All.
TEST_F(AudioServiceTest, AdvertHooksSilenceAndRestore) {
    m_audio.Initialise(m_interface);
    m_audio.SetSFXEnabled(false);
    m_audio.HandleAdStartedShow();
    EXPECT_EQ(m_mixer->targetSnapshot()->name, "None");
    m_audio.HandleAdShown("interstitial");
    EXPECT_EQ(m_mixer->targetSnapshot()->name, "MusicOnly");
    m_audio.MuteForAds();
    // A failed advert must undo the muting just as a shown one does, or the game would stay
    // silent.
    m_audio.HandleAdFailedShow();
    EXPECT_EQ(m_mixer->targetSnapshot()->name, "MusicOnly");
}

// The second name is the one for the none snapshot, and this mixer has no snapshot called Silence.
TEST_F(AudioServiceTest, ASnapshotTheMixerLacksIsReportedWhenNeeded) {
    m_interface->SetSnapshotNames("All", "Silence", "MusicOnly", "SFXOnly");
    m_audio.Initialise(m_interface);
    m_log.clear();
    // Turning music off still finds SFXOnly. Only the second call needs the none snapshot, so
    // there is one error and the mixer stays on SFXOnly.
    m_audio.SetMusicEnabled(false);
    m_audio.SetSFXEnabled(false);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("none snapshot"));
    EXPECT_EQ(m_mixer->targetSnapshot()->name, "SFXOnly") << "stays where it was";
}

}  // namespace
}  // namespace audioservicetest
