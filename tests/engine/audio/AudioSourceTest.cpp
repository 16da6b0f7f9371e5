/*
 * Drives sources through the null output and checks what becomes of their voices: when they start,
 * hold, end, give way or are refused. A test makes a source with Source and Clip, calls it, lets
 * time pass with Run or Frame, and reads the result from the source, from AudioSystem's voice list
 * and from the last frame's peak. Play state answers at once, while clip time and peak move only
 * as frames are mixed. Frames last 0.05 s unless a test asks for others, so the run lengths are
 * picked to land clearly before or after the moment a clip ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace audiotest {
namespace {

using engine::AudioSource;
using engine::AudioSystem;
using ::testing::HasSubstr;

class AudioSourceTest : public AudioTest {};

TEST_F(AudioSourceTest, PlayPauseUnPauseStopFollowTheClipTime) {
    AudioSource* source = Source(Clip(1.0));
    source->Play();
    EXPECT_TRUE(source->isPlaying());  // at once, before the mixer has seen it
    Run(0.25);
    EXPECT_NEAR(source->time(), 0.25, 1e-4);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    Run(0.25);
    EXPECT_NEAR(source->time(), 0.25, 1e-4);  // held where it was
    // A paused voice still occupies one of the limited voices.
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 1);

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Run(0.25);
    EXPECT_NEAR(source->time(), 0.5, 1e-4);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    Frame(0.05);
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);

    source->Play();  // from the start again
    Run(0.1);
    EXPECT_NEAR(source->time(), 0.1, 1e-4);
}

// The runs add up to 0.45, 0.55 and 1.2 s. The 0.5 s clip is therefore checked just before and
// just after its end, and the loop after two full rounds, at 1.2 - 2 × 0.5 = 0.2 s.
TEST_F(AudioSourceTest, AClipEndsOnItsOwnAndALoopWrapsAround) {
    AudioSource* once = Source(Clip(0.5), "Once");
    AudioSource* looped = Source(Clip(0.5), "Looped");
    looped->SetLoop(true);
    once->Play();
    looped->Play();
    Run(0.45);
    EXPECT_TRUE(once->isPlaying());
    Run(0.1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0);
    Run(0.65);  // 1.2 s in all
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.2, 1e-4);

    // Clearing the loop while it plays lets it end at the clip's end.
    looped->SetLoop(false);
    // From 0.2 s into the clip, 0.35 s more passes its end at 0.5 s.
    Run(0.35);
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayWaitsItsDelayInOutputSamples) {
    AudioSource* source = Source(Clip(1.0));
    source->Play(22050);  // half a second
    EXPECT_TRUE(source->isPlaying());
    Run(0.25);
    // A delayed sound has its voice from the call to Play and counts as playing, though its time
    // stays at 0 until the delay is over.
    ASSERT_EQ(AudioSystem::Voices().size(), 1u);
    EXPECT_FALSE(AudioSystem::Voices()[0].started);
    EXPECT_EQ(source->time(), 0);
    EXPECT_EQ(AudioSystem::LastFramePeak(), 0);
    Run(0.5);
    EXPECT_TRUE(AudioSystem::Voices()[0].started);
    // 0.75 s mixed, of which the first 22,050 samples were the delay.
    EXPECT_NEAR(source->time() * RATE, 0.75 * RATE - 22050, 1.0);
    EXPECT_GT(AudioSystem::LastFramePeak(), 0.4f);
    // The clip ends one second after its delay.
    Run(0.70);
    EXPECT_TRUE(source->isPlaying());
    // The clip ends at 0.5 + 1.0 = 1.5 s; the checks fall at 1.45 s and 1.55 s.
    Run(0.10);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchResamplesAndChangesHowLongAClipLasts) {
    // A clip lasts its seconds divided by the pitch. Its sample rate must not matter: 22050 frames
    // at 22050 Hz still take one second, and 0.5 s at pitch 3 takes about 0.167 s.
    const struct {
        double clipSeconds;
        int frequency;
        float pitch;
        double lasts;
    } cases[] = {
        {1.0, RATE, 1.0f, 1.0},  {1.0, RATE, 2.0f, 0.5},      {1.0, RATE, 0.5f, 2.0},
        {1.0, 22050, 1.0f, 1.0}, {0.5, 11025, 3.0f, 0.5 / 3}, {1.0, 48000, 1.0f, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frequency << " Hz at pitch " << c.pitch);
        AudioSource* source = Source(Clip(c.clipSeconds, c.frequency));
        source->SetPitch(c.pitch);
        source->Play();
        // Looks at 97% and then 103% of the expected length. For the shortest case that window is
        // about 10 ms wide, which frames of 50 ms would step over, hence the 2 ms frames.
        Run(c.lasts * 0.97, 0.002);
        EXPECT_TRUE(source->isPlaying());
        Run(c.lasts * 0.06, 0.002);
        EXPECT_FALSE(source->isPlaying());
        // Takes the source away at once, so the cases do not pile up in the scene.
        engine::Object::DestroyImmediate(source->gameObject());
    }
}

TEST_F(AudioSourceTest, PitchChangedWhilePlayingAppliesFromThen) {
    AudioSource* source = Source(Clip(1.0));
    source->Play();
    Run(0.25);
    source->SetPitch(2);
    Run(0.25);
    // 0.25 s at pitch 1 plus 0.25 s at pitch 2 gives 0.75 s of clip. The remaining 0.25 s takes
    // 0.125 s at this pitch, so the next run of 0.15 s reaches the end.
    EXPECT_NEAR(source->time(), 0.75, 1e-3);
    Run(0.15);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClip) {
    engine::AudioClip* music = Clip(2.0);
    engine::AudioClip* blip = Clip(0.3);
    AudioSource* source = Source(music);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(blip, 0.5f);
    Run(0.1);
    // Starts 0.1 s after the first blip, so the two end at different times, at 0.3 s and 0.4 s.
    source->PlayOneShot(blip);
    auto voices = AudioSystem::Voices();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_FALSE(voices[0].oneShot);
    EXPECT_TRUE(voices[1].oneShot);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.25f);  // source volume × scale
    EXPECT_FLOAT_EQ(voices[2].volume, 0.5f);
    // Play again restarts the main clip only.
    source->Play();
    // The restarted main clip replaces its former voice in the list at once; a fourth entry would
    // mean the old one lingered.
    EXPECT_EQ(AudioSystem::Voices().size(), 3u);
    // At 0.35 s the first blip is over and the second has 0.05 s left, which leaves it and the
    // main clip.
    Run(0.25);
    EXPECT_EQ(AudioSystem::Voices().size(), 2u);  // the first one-shot ended
    // Stop takes everything.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(AudioSystem::Voices().empty());
}

// Each one-shot gets a clip of its own, so the clip pointer tells which voice was taken. The list
// runs from oldest to newest: after the steal it starts with clips[1] and ends with clips[32].
// Stealing a voice is normal and logs nothing.
TEST_F(AudioSourceTest, TheThirtyThirdOneShotStealsTheOldest) {
    AudioSource* source = Source();
    std::vector<engine::AudioClip*> clips;
    for (int i = 0; i < 33; ++i) clips.push_back(Clip(2.0));
    for (int i = 0; i < 32; ++i) {
        source->PlayOneShot(clips[i]);
        if (i == 0) Frame(0.01);  // the first is also the oldest by play time
    }
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 32);
    source->PlayOneShot(clips[32]);
    auto voices = AudioSystem::Voices();
    ASSERT_EQ(voices.size(), 32u);
    EXPECT_EQ(voices.front().clip, clips[1]);
    EXPECT_EQ(voices.back().clip, clips[32]);
    for (const auto& v : voices) EXPECT_NE(v.clip, clips[0]);
    Frame(0.05);
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 32);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(AudioSourceTest, LoopsAndMainClipsNeverGiveWay) {
    std::vector<AudioSource*> loops;
    // 31 loops leave a single voice for one-shots, so a takes it and b can start only in its
    // place.
    for (int i = 0; i < 31; ++i) {
        loops.push_back(Source(Clip(1.0), "Loop" + std::to_string(i)));
        loops.back()->SetLoop(true);
        loops.back()->Play();
    }
    AudioSource* effects = Source();
    engine::AudioClip* a = Clip(1.0);
    engine::AudioClip* b = Clip(1.0);
    effects->PlayOneShot(a);
    effects->PlayOneShot(b);  // the 32nd voice is b; a gives way to it
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 32);
    for (AudioSource* loop : loops) EXPECT_TRUE(loop->isPlaying());
    auto voices = AudioSystem::Voices();
    EXPECT_EQ(voices.back().clip, b);
    for (const auto& v : voices) EXPECT_NE(v.clip, a);

    // With only loops and main clips left, a new sound is not played.
    AudioSource* last = Source(Clip(1.0), "Last");
    last->Play();  // b, the only one-shot left, gives way
    EXPECT_TRUE(last->isPlaying());
    // By now 31 loops and one main clip hold the 32 voices. No one-shot is left to give way, so
    // this Play is turned down with a warning and the source does not count as playing.
    AudioSource* extra = Source(Clip(1.0), "Extra");
    extra->Play();
    EXPECT_FALSE(extra->isPlaying());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("not played"));
    for (AudioSource* loop : loops) EXPECT_TRUE(loop->isPlaying());
}

TEST_F(AudioSourceTest, ASourceThatStopsBeingLiveStops) {
    AudioSource* source = Source(Clip(2.0));
    source->Play();
    source->gameObject()->SetActive(false);
    // Checked without a frame in between: switching the object off ends its voices right away.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);

    // Playing while inactive or disabled is refused with a warning.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("disabled or its object is inactive"));
    // The object is live again but the component is not; either one being off is enough to refuse
    // a sound.
    source->gameObject()->SetActive(true);
    source->SetEnabled(false);
    source->PlayOneShot(Clip(0.5));
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);

    source->SetEnabled(true);
    source->Play();
    source->PlayOneShot(Clip(0.5));
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 2);
    engine::Object::Destroy(source->gameObject());
    Frame();
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysTheClipWhenTheSourceBecomesLive) {
    // Made by hand because Source() turns play-on-awake off. The object is inactive while the
    // component is added, so that the clip is already set when the source goes live; no Play is
    // called here.
    engine::GameObject* object = engine::GameObject::Create("Jukebox");
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(Clip(1.0));
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, BadValuesAreClampedOrRefused) {
    AudioSource* source = Source(Clip(1.0));
    source->SetVolume(3);
    EXPECT_EQ(source->volume(), 1);
    source->SetVolume(-1);
    EXPECT_EQ(source->volume(), 0);
    source->SetPitch(10);
    EXPECT_EQ(source->pitch(), 3);
    // NaN cannot be clamped to either end, so the call leaves the pitch as it was.
    source->SetPitch(std::nanf(""));
    EXPECT_EQ(source->pitch(), 3);
    source->PlayOneShot(nullptr);
    source->PlayOneShot(Clip(0.1), std::nanf(""));
    // A new clip takes effect with the next Play; the one playing keeps its own time.
    source->Play();
    Run(0.2);
    source->SetClip(Clip(1.0, 11025));
    // 0.2 s at pitch 3 is 0.6 s of the old clip, or 26460 frames. Dividing those by the new clip's
    // 11025 Hz would give 2.4 s, so the time must come from the clip being played. The volume is
    // still 0 here: a silent source moves on all the same.
    EXPECT_NEAR(source->time(), 0.6, 1e-3);  // pitch 3
    source->Stop();
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);
    // The log is not cleared in between, so this counts the messages of the whole test.
    EXPECT_EQ(m_log.size(), 3u);
}

TEST_F(AudioSourceTest, PlayClipAtPointRemovesItsObjectWhenTheClipEnds) {
    engine::AudioClip* clip = Clip(0.3);
    AudioSource::PlayClipAtPoint(clip, engine::Vector3{1, 2, 3}, 0.8f);
    engine::GameObject* object = nullptr;
    // The call hands back no source, so the object is found by the name it is given among the
    // scene's roots.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        if (root->name == "One shot audio") object = root;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->transform()->position(), (engine::Vector3{1, 2, 3}));
    // The handle turns false when the object is destroyed; the raw pointer would dangle and could
    // not be tested after that.
    engine::Ref<engine::GameObject> handle = object;
    auto voices = AudioSystem::Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].oneShot);
    EXPECT_EQ(voices[0].group, nullptr);
    EXPECT_FLOAT_EQ(voices[0].gain, 0.8f);
    // The checks fall at 0.25 s and 0.35 s, either side of the clip's end at 0.3 s.
    Run(0.25);
    EXPECT_TRUE(handle);
    Run(0.1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);
}

// A voice holds on to its sample buffer independently of the clip. Neither new data nor the clip's
// destruction may change or cut off what is heard, so the peak stays at 0.25 throughout; just the
// pointer to the clip is cleared.
TEST_F(AudioSourceTest, AnUnloadedClipPlaysOnFromTheDataItStartedWith) {
    auto clip = engine::AudioClip::Create("Temporary", RATE, 1, RATE);
    std::vector<float> data(RATE, 0.25f);
    clip->SetData(data, 0);
    AudioSource* source = Source(clip.get());
    source->Play();
    std::vector<float> louder(RATE, 0.75f);
    clip->SetData(louder, 0);  // a new buffer: the voice keeps the old one
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.25f, 1e-6);
    clip.reset();
    Run(0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.25f, 1e-6);
    EXPECT_EQ(AudioSystem::Voices()[0].clip, nullptr);
}

TEST_F(AudioSourceTest, TheListenerScalesAndPausesTheWholeOutput) {
    AudioSource* source = Source(Clip(1.0, RATE, 0.8f));
    source->Play();
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.8f, 1e-6);
    engine::AudioListener::SetVolume(0.5f);
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.4f, 1e-6);
    engine::AudioListener::SetPause(true);
    // The pause must freeze the clip time exactly, hence the comparison without tolerance, and
    // playing must go on from this point afterwards.
    const float held = source->time();
    Run(0.2);
    EXPECT_EQ(AudioSystem::LastFramePeak(), 0);
    EXPECT_EQ(source->time(), held);
    engine::AudioListener::SetPause(false);
    Run(0.1);
    EXPECT_NEAR(source->time(), held + 0.1, 1e-4);
}

TEST_F(AudioSourceTest, StereoClipsKeepTheirSidesAndMonoPlaysOnBoth) {
    auto clip = engine::AudioClip::Create("Stereo", 4410, 2, RATE);
    // Samples are interleaved, left then right: 4410 frames make 8820 values and last 0.1 s. The
    // clip is built here because Clip() writes the same values to both channels.
    std::vector<float> data(4410 * 2);
    for (size_t i = 0; i < data.size(); i += 2) {
        data[i] = 0.5f;
        data[i + 1] = -0.25f;
    }
    ASSERT_TRUE(clip->SetData(data, 0));
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 0.1f, 1e-6);
    AudioSource* source = Source(clip.get());
    source->Play();
    Run(0.05);
    // The peak is the larger size of the two sides: 0.5 on the left against 0.25 on the right.
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.5f, 1e-6);
    source->Stop();
    Frame();
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, MoreChangesInOneFrameThanTheQueueHoldsAllArriveInOrder) {
    AudioSource* source = Source(Clip(1.0, RATE, 1.0f));
    source->Play();
    Frame(0.05);
    // Neighbouring values differ, so no call repeats the one before it. The loop ends on 0.0001,
    // far from the 0.3 set last, and with a clip of 1.0 the peak equals the volume; a lost or
    // reordered last change would show clearly.
    for (int i = 1; i <= 10000; ++i) source->SetVolume(static_cast<float>(i % 1000) / 1000 + 0.0001f);
    source->SetVolume(0.3f);
    // One frame to hand over the backlog and ramp to the final volume, another to read a settled
    // peak.
    Frame(0.05);
    Frame(0.05);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.3f, 1e-6);
    EXPECT_TRUE(m_log.empty());
}

}  // namespace
}  // namespace audiotest
