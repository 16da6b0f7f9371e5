#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AudioFixture.h"

namespace audiotest {
namespace {

using engine::AudioOutput;
using engine::AudioSystem;

class AudioDeviceTest : public AudioTest {};

// The sound card when there is one; else SDL's dummy driver, which runs the callback on its own
// thread at the real rate; else there is nothing to try.
TEST_F(AudioDeviceTest, TheDeviceThreadMixesWhatTheGamePlays) {
    if (!AudioSystem::Start(AudioOutput::Device) && !AudioSystem::Start(AudioOutput::Device, "dummy"))
        GTEST_SKIP() << "no sound device and no dummy audio driver here";
    ASSERT_EQ(AudioSystem::output(), AudioOutput::Device);
    engine::AudioSource* source = Source(Clip(0.1));
    source->PlayOneShot(Clip(0.05));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((source->isPlaying() || AudioSystem::RenderedFrames() < RATE / 5) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Frame(0.005);
    }
    EXPECT_FALSE(source->isPlaying());
    EXPECT_GE(AudioSystem::RenderedFrames(), static_cast<uint64_t>(RATE / 5));
    EXPECT_EQ(AudioSystem::ActiveVoiceCount(), 0);
    // The thread stops with the system; starting the null output again works.
    AudioSystem::Shutdown();
    EXPECT_TRUE(AudioSystem::Start(AudioOutput::Null));
}

TEST_F(AudioDeviceTest, AutoFallsBackToTheNullOutput) {
    // With an unknown driver no device can open; Auto goes on without sound.
    EXPECT_TRUE(AudioSystem::Start(AudioOutput::Auto, "no-such-driver"));
    EXPECT_EQ(AudioSystem::output(), AudioOutput::Null);
    EXPECT_FALSE(AudioSystem::Start(AudioOutput::Device, "no-such-driver"));
    EXPECT_EQ(AudioSystem::output(), AudioOutput::Null);
    engine::AudioSource* source = Source(Clip(0.1));
    source->Play();
    Run(0.15);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace audiotest
