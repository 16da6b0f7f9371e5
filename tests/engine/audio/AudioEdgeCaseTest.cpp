#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AudioFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/scene/Objects.h"

namespace audiotest {
namespace {

using engine::AudioMixer;
using engine::AudioOutput;
using engine::AudioSource;
using engine::AudioSystem;
using engine::SoftwareMixer;

class AudioEdgeCaseTest : public AudioTest {};

// A source's voice handle from before a restart of the output must not reach the voice that took
// its slot afterwards.
TEST_F(AudioEdgeCaseTest, AHandleFromBeforeARestartDoesNotControlANewVoice) {
    AudioSource* old = Source(Clip(2.0), "Old");
    old->Play();
    Run(0.1);
    ASSERT_TRUE(old->isPlaying());

    ASSERT_TRUE(AudioSystem::Start(AudioOutput::Null));  // closes everything, opens again
    EXPECT_FALSE(old->isPlaying());
    AudioSource* fresh = Source(Clip(2.0), "Fresh");
    fresh->Play();
    Run(0.1);
    ASSERT_TRUE(fresh->isPlaying());
    EXPECT_FALSE(old->isPlaying()) << "the old handle names the new voice's slot";
    EXPECT_EQ(old->time(), 0.0f);
    old->Stop();
    Run(0.1);
    EXPECT_TRUE(fresh->isPlaying()) << "stopping the old source stopped the new one";

    AudioSystem::Shutdown();
    EXPECT_FALSE(fresh->isPlaying());
    old->Play();  // starts the null output again
    Run(0.1);
    EXPECT_TRUE(old->isPlaying());
    EXPECT_FALSE(fresh->isPlaying());
}

// Samples at the far end of the float range are finite, but their differences are not: the mix
// must still never hand the device a NaN.
TEST_F(AudioEdgeCaseTest, HugeSampleValuesNeverMixToNaN) {
    const float big = std::numeric_limits<float>::max();
    const std::vector<float> clip = {big, -big, big, -big, big, -big, big, -big};
    const struct {
        float pitch;
        uint32_t frequency;
        float gain;
    } cases[] = {{1, 44100, 1}, {0.5f, 44100, 1}, {1, 22050, 1}, {1.3f, 48000, 4}};
    for (const auto& c : cases) {
        SoftwareMixer mixer;
        SoftwareMixer::Command start;
        start.op = SoftwareMixer::Op::Start;
        start.generation = 1;
        start.samples = clip.data();
        start.frames = static_cast<uint32_t>(clip.size());
        start.frequency = c.frequency;
        start.pitch = c.pitch;
        start.gain = c.gain;
        start.loop = true;
        ASSERT_TRUE(mixer.Push(start));
        start.slot = 1;
        start.gain = -c.gain;  // a second voice pulling the other way
        ASSERT_TRUE(mixer.Push(start));
        std::vector<float> out(64 * 2);
        mixer.Render(out.data(), 64);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_FALSE(std::isnan(out[i])) << "sample " << i << " at pitch " << c.pitch;
            ASSERT_LE(std::fabs(out[i]), 1.0f);
        }
    }

    // The same through a clip filled in code.
    auto* made = m_clips.emplace_back(engine::AudioClip::Create("big", 8, 1, RATE)).get();
    ASSERT_TRUE(made->SetData(clip, 0));
    AudioSource* source = Source(made);
    source->SetLoop(true);
    source->Play();
    Run(0.1);
    EXPECT_FALSE(std::isnan(AudioSystem::LastFramePeak()));
    EXPECT_GT(AudioSystem::LastFramePeak(), 0.0f);
}

// A mixer unloaded while its sources play: its group's gain slot may go to a group of a mixer
// loaded later, whose volume must not reach the voices still routed to the old slot.
TEST_F(AudioEdgeCaseTest, VoicesOfAnUnloadedGroupDoNotFollowTheGroupTakingItsPlace) {
    auto first = AudioMixer::Create("First", {{"Master", "", 0.5f}}, {{"All", {}}});
    AudioSource* source = Source(Clip(5.0, RATE, 0.8f));
    source->SetOutputAudioMixerGroup(first->FindMatchingGroups("Master").front());
    source->Play();
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.4f, 1e-6);

    first.reset();
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.8f, 1e-6) << "full volume without its group";
    auto second = AudioMixer::Create("Second", {{"Quiet", "", 0.0f}}, {{"All", {}}});
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.8f, 1e-6) << "the new group silenced an old voice";
    EXPECT_EQ(source->outputAudioMixerGroup(), nullptr);
}

// A game changing a playing source far more often than the mixer's queue holds, in one frame.
TEST_F(AudioEdgeCaseTest, AFloodOfChangesInOneFrameWaitsInBoundedMemory) {
    AudioSource* a = Source(Clip(1.0, RATE, 1.0f), "A");
    AudioSource* b = Source(Clip(1.0, RATE, 1.0f), "B");
    auto mixer = AudioMixer::Create("Flood", {{"Master", "", 1}}, {{"All", {}}});
    engine::AudioMixerGroup* group = mixer->FindMatchingGroups("Master").front();
    b->SetOutputAudioMixerGroup(group);
    a->Play();
    b->Play();
    Frame(0.05);
    for (int i = 1; i <= 20000; ++i) {
        a->SetVolume(static_cast<float>(i % 1000) / 1000 + 0.0001f);
        b->SetPitch(i % 2 ? 1.0f : 1.5f);
        engine::AudioListener::SetVolume(i % 2 ? 0.5f : 1.0f);
        a->SetVolume(0.2f);  // the listener's change goes out with the next source change
    }
    b->SetPitch(1);
    b->Stop();
    EXPECT_LT(AudioSystem::WaitingCommands(), 16u);
    Frame(0.05);
    Frame(0.05);
    EXPECT_EQ(AudioSystem::WaitingCommands(), 0u);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.2f, 1e-6) << "the last settings arrived, b stopped";
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// A frame after a long stall (or a machine waking up) must not mix the whole gap at once.
TEST_F(AudioEdgeCaseTest, TheNullOutputMixesAtMostASecondInOneFrame) {
    AudioSource* source = Source(Clip(0.5));
    source->SetLoop(true);
    source->Play();
    Frame(0.05);
    const uint64_t before = AudioSystem::RenderedFrames();
    Frame(3600.0);
    EXPECT_EQ(AudioSystem::RenderedFrames() - before,
              static_cast<uint64_t>(AudioSystem::MAX_NULL_FRAME_SECONDS * RATE));
    EXPECT_TRUE(source->isPlaying());
    Frame(0.05);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.5f, 1e-6);
}

// Thousands of one-shots in one frame: the voice limit holds, a handful of lines are logged, and
// the next frame plays again.
TEST_F(AudioEdgeCaseTest, AFloodOfOneShotsStaysWithinTheLimitsAndLogsOnce) {
    engine::AudioClip* clip = Clip(0.5);
    AudioSource* source = Source(clip);
    for (int i = 0; i < 3000; ++i) source->PlayOneShot(clip);
    for (int i = 0; i < 1000; ++i) AudioSource::PlayClipAtPoint(clip, {});
    EXPECT_LE(AudioSystem::ActiveVoiceCount(), AudioSystem::VOICE_LIMIT);
    EXPECT_LE(m_log.size(), 1u) << m_log.front();
    Run(1.0);
    EXPECT_EQ(engine::FindObjectsOfType<AudioSource>().size(), 1u) << "the one-shot objects are gone";
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);
    source->PlayOneShot(clip);
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 1) << "plays again";
}

}  // namespace
}  // namespace audiotest
