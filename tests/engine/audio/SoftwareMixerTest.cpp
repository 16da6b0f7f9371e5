/*
 * Plays short clips through a software mixer with no audio device and checks both the samples that
 * come out and the bookkeeping of what has ended. A test fills in a command, pushes it and
 * renders, and reads the ended generation or the position after that render. The sounds started
 * here share slot 0, so the generation number is what tells an old sound from its replacement.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/SoftwareMixer.h"

namespace audiotest {
namespace {

using engine::SoftwareMixer;

// The command holds a bare pointer into samples, so the vector has to outlive the renders that
// play it.
SoftwareMixer::Command Start(const std::vector<float>& samples, uint32_t frequency, float pitch, bool loop) {
    SoftwareMixer::Command c;
    c.op = SoftwareMixer::Op::Start;
    c.slot = 0;
    c.generation = 1;
    c.samples = samples.data();
    c.frames = static_cast<uint32_t>(samples.size());
    c.frequency = frequency;
    c.pitch = pitch;
    c.loop = loop;
    return c;
}

// Left channel of a render.
std::vector<float> Left(SoftwareMixer& mixer, uint32_t frames) {
    std::vector<float> out(frames * 2);
    mixer.Render(out.data(), frames);
    std::vector<float> left;
    for (uint32_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[i * 2], out[i * 2 + 1]);  // mono on both sides
        left.push_back(out[i * 2]);
    }
    return left;
}

TEST(SoftwareMixerTest, ResamplesBetweenSamplesAndEndsIntoSilence) {
    const std::vector<float> clip = {0, 1, 0, -1};
    // The length of expected also sets how many frames are rendered. At half speed the read
    // position moves by 0.5, so position 0.5 lies between 0 and 1 and gives 0.5. At double speed
    // it visits samples 0 and 2 in turn, which are both 0.
    const struct {
        const char* what;
        uint32_t frequency;
        float pitch;
        bool loop;
        std::vector<float> expected;
    } cases[] = {
        {"as is", 44100, 1, false, {0, 1, 0, -1, 0, 0}},
        {"half speed", 44100, 0.5f, false, {0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -0.5f, 0, 0}},
        {"a clip at half the rate", 22050, 1, false, {0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -0.5f, 0}},
        {"looping joins the end to the start",
         44100,
         0.5f,
         true,
         {0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -0.5f, 0, 0.5f}},
        {"double speed", 44100, 2, true, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto mixer = std::make_unique<SoftwareMixer>();
        mixer->Push(Start(clip, c.frequency, c.pitch, c.loop));
        const std::vector<float> got = Left(*mixer, static_cast<uint32_t>(c.expected.size()));
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << i;
        // The cases that don't loop render past the clip's end, for instance 6 frames of a
        // 4-sample clip, so generation 1 must have ended there.
        EXPECT_EQ(mixer->EndedGeneration(0) == 1, !c.loop);
    }
}

TEST(SoftwareMixerTest, AStopOrAReplacementEndsTheOldGenerationOnly) {
    // At 100 samples the clip outlasts the renders below, so an end can only come from a command.
    const std::vector<float> clip(100, 0.5f);
    auto mixer = std::make_unique<SoftwareMixer>();
    mixer->Push(Start(clip, 44100, 1, true));
    Left(*mixer, 10);
    EXPECT_EQ(mixer->EndedGeneration(0), 0u);
    EXPECT_DOUBLE_EQ(mixer->Position(0, 1), 10);
    SoftwareMixer::Command stale;
    stale.op = SoftwareMixer::Op::Stop;
    stale.generation = 7;  // not what plays there
    mixer->Push(stale);
    Left(*mixer, 10);
    EXPECT_EQ(mixer->EndedGeneration(0), 0u);
    SoftwareMixer::Command next = Start(clip, 44100, 1, false);
    next.generation = 2;
    mixer->Push(next);
    Left(*mixer, 10);
    EXPECT_EQ(mixer->EndedGeneration(0), 1u);  // replaced
    EXPECT_EQ(mixer->Position(0, 1), 0);       // the old generation reads nothing
    EXPECT_DOUBLE_EQ(mixer->Position(0, 2), 10);
}

}  // namespace
}  // namespace audiotest
