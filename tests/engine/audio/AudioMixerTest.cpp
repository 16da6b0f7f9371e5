/*
 * Checks how a mixer's groups and snapshots turn into loudness. SetUp builds a small group tree;
 * the tests route sources into it, let frames pass with Run, then compare the groups' own numbers
 * with the peak of the last mixed frame. A voice's loudness is its clip's value times the volumes
 * of its group and of that group's ancestors, so clips of one constant value give peaks that can
 * be worked out by hand. Gain changes are ramped in the mix, so a peak is read at least a frame
 * after the change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/audio/AudioMixer.h"

namespace audiotest {
namespace {

using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioSystem;
using ::testing::HasSubstr;

class AudioMixerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // A group row holds name, parent and own volume, and a parent must stand before its
        // children. A snapshot lists just the groups it sets; the others take their own volume, so
        // "Quiet" leaves Voices at 0.8. "All" sets none and comes first, so the mixer starts with
        // the volumes given here.
        m_mixer = AudioMixer::Create("Game",
                                     {{"Master", "", 1},
                                      {"Music", "Master", 0.5f},
                                      {"SFX", "Master", 1},
                                      {"Steps", "SFX", 1},
                                      {"Voices", "Master", 0.8f}},
                                     {{"All", {}},
                                      {"None", {{"Master", 0}}},
                                      {"MusicOnly", {{"SFX", 0}, {"Voices", 0}}},
                                      {"Quiet", {{"Master", 0.5f}, {"Music", 1}}}});
        // A rejected row is logged and left out, so a typing slip above would otherwise show up
        // only as odd failures later. Tests that count log lines also rely on this empty start.
        ASSERT_TRUE(m_log.empty()) << m_log.front();
    }
    // The name must match some group: front() on an empty list is undefined. "Master" occurs in
    // every path of this tree, yet gives the root because the root is listed first.
    engine::AudioMixerGroup* Group(const char* name) { return m_mixer->FindMatchingGroups(name).front(); }
    // Lives until the fixture object is destroyed, which is after TearDown has shut the audio
    // system down, so a mixer must be destructible with the output closed.
    std::unique_ptr<AudioMixer> m_mixer;
};

TEST_F(AudioMixerTest, FindMatchingGroupsKeepsTheMixersOrder) {
    std::vector<std::string> all;
    for (auto* g : m_mixer->FindMatchingGroups("")) all.push_back(g->path());
    EXPECT_THAT(all, ::testing::ElementsAre("Master", "Master/Music", "Master/SFX", "Master/SFX/Steps",
                                            "Master/Voices"));
    std::vector<std::string> sfx;
    // The search ignores case and covers the path: Steps is found through "Master/SFX/Steps".
    for (auto* g : m_mixer->FindMatchingGroups("sfx")) sfx.push_back(g->name);
    EXPECT_THAT(sfx, ::testing::ElementsAre("SFX", "Steps"));
    EXPECT_TRUE(m_mixer->FindMatchingGroups("Nope").empty());
    EXPECT_EQ(Group("Steps")->parent(), Group("SFX"));
    EXPECT_EQ(Group("Steps")->audioMixer(), m_mixer.get());
    EXPECT_EQ(m_mixer->targetSnapshot(), m_mixer->FindSnapshot("All"));  // the first snapshot
}

TEST_F(AudioMixerTest, AGroupScalesItsSourcesByItsVolumeAndItsAncestors) {
    AudioSource* music = Source(Clip(2.0, RATE, 0.8f), "Music");
    music->SetOutputAudioMixerGroup(Group("Music"));
    music->Play();
    Run(0.1);
    auto voices = AudioSystem::Voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].group, Group("Music"));
    // Master 1 × Music 0.5 = 0.5; the clip's 0.8 then peaks at 0.4.
    EXPECT_FLOAT_EQ(voices[0].groupVolume, 0.5f);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.4f, 1e-6);

    m_mixer->TransitionTo(*m_mixer->FindSnapshot("Quiet"), 0);  // master 0.5, music 1
    EXPECT_FLOAT_EQ(Group("Music")->effectiveVolume(), 0.5f);
    // Neither SFX nor Steps is named in "Quiet", so both stay at 1 and Master alone lowers the
    // result: 0.5 × 1 × 1.
    EXPECT_FLOAT_EQ(Group("Steps")->effectiveVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Group("Voices")->effectiveVolume(), 0.4f);  // its own volume where unnamed
    // Moving the source to another group while it plays.
    music->SetOutputAudioMixerGroup(Group("Voices"));
    // Two frames: the first may still hold the ramp from the old gain, the second is settled and
    // gives the peak.
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.8f * 0.4f, 1e-6);
    music->SetOutputAudioMixerGroup(nullptr);
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.8f, 1e-6);
}

TEST_F(AudioMixerTest, ATransitionOfZeroActsAtOnceAndOthersReachTheirTargetInTime) {
    AudioSource* effect = Source(Clip(5.0, RATE, 0.5f), "Effect");
    effect->SetOutputAudioMixerGroup(Group("SFX"));
    effect->Play();
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.5f, 1e-6);

    m_mixer->FindSnapshot("MusicOnly")->TransitionTo(0);
    EXPECT_EQ(Group("SFX")->volume(), 0);
    EXPECT_FALSE(m_mixer->inTransition());
    Run(0.05);
    // The change ramps over one block, so the next frame is silent.
    Run(0.05);
    EXPECT_EQ(AudioSystem::LastFramePeak(), 0);
    EXPECT_EQ(AudioSystem::Voices()[0].gain, 0);
    EXPECT_TRUE(effect->isPlaying());  // silenced, not stopped

    m_mixer->TransitionTo(*m_mixer->FindSnapshot("All"), 1.0f);
    EXPECT_TRUE(m_mixer->inTransition());
    Run(0.5);
    // The volume moves in a straight line from 0 to 1 over one second, so it is at 0.5 halfway,
    // still short of 1 after 0.95 s, and exactly 1 with the frame that completes the second.
    EXPECT_NEAR(Group("SFX")->volume(), 0.5f, 1e-5);
    Run(0.45);
    EXPECT_LT(Group("SFX")->volume(), 1.0f);
    Run(0.05);
    EXPECT_EQ(Group("SFX")->volume(), 1.0f);
    EXPECT_FALSE(m_mixer->inTransition());
    Run(0.05);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.5f, 1e-6);

    // Transitions count unscaled time: a frozen game still finishes them.
    engine::Time::SetTimeScale(0);
    m_mixer->TransitionTo(*m_mixer->FindSnapshot("None"), 0.5f);
    Run(0.5);
    EXPECT_EQ(Group("Master")->volume(), 0);
    // The time scale is global, so it is put back. The checks before it are EXPECTs, which let the
    // test run on to this line when they fail.
    engine::Time::SetTimeScale(1);
}

TEST_F(AudioMixerTest, ASnapshotOfAnotherMixerIsRefused) {
    auto other = AudioMixer::Create("Other", {{"Master", "", 1}}, {{"Silent", {{"Master", 0}}}});
    m_mixer->TransitionTo(*other->FindSnapshot("Silent"), 0);
    EXPECT_EQ(m_mixer->targetSnapshot(), m_mixer->FindSnapshot("All"));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("another mixer"));
}

TEST_F(AudioMixerTest, BadGroupsAndSnapshotEntriesAreLeftOutWithAnError) {
    // Each case has one mistake, the group names that survive it and a part of the one message it
    // must log. A child listed before its parent is dropped while the parent stays, and a volume
    // of 9 drops the group instead of being clamped. Mistakes in snapshots leave the groups alone.
    const struct {
        std::vector<AudioMixer::GroupSettings> groups;
        std::vector<AudioMixer::SnapshotSettings> snapshots;
        std::vector<std::string> kept;
        const char* error;
    } cases[] = {
        {{{"Master", "", 1}, {"Music", "Master", 1}, {"Music", "Master", 1}},
         {},
         {"Master", "Music"},
         "listed twice"},
        {{{"Master", "", 1}, {"Child", "Later", 1}, {"Later", "Master", 1}},
         {},
         {"Master", "Later"},
         "not listed before"},
        {{{"Master", "", 1}, {"Other", "", 1}}, {}, {"Master"}, "not the first group"},
        {{{"Master", "", 1}, {"Loud", "Master", 9}}, {}, {"Master"}, "outside 0 to 4"},
        {{{"Master", "", 1}, {"", "Master", 1}}, {}, {"Master"}, "no name"},
        {{{"Master", "", 1}}, {{"S", {{"Nope", 0}}}}, {"Master"}, "does not have"},
        {{{"Master", "", 1}}, {{"S", {}}, {"S", {}}}, {"Master"}, "snapshot \"S\" is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The fixture's log grows over the whole test; without this the count of one would fail
        // from the second case on.
        m_log.clear();
        auto mixer = AudioMixer::Create("Bad", c.groups, c.snapshots);
        std::vector<std::string> kept;
        for (auto* g : mixer->FindMatchingGroups("")) kept.push_back(g->name);
        EXPECT_EQ(kept, c.kept);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_THAT(m_log[0], HasSubstr(c.error));
        EXPECT_THAT(m_log[0], HasSubstr("AudioMixer \"Bad\""));
    }
}

TEST_F(AudioMixerTest, SourcesOfAnUnloadedMixerPlayOnAtFullVolume) {
    AudioSource* source = Source(Clip(2.0, RATE, 0.5f));
    source->SetOutputAudioMixerGroup(Group("Music"));
    source->Play();
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.25f, 1e-6);
    m_mixer.reset();
    // Destroying the mixer destroys its groups, so the source must report no group here, not a
    // dangling pointer.
    EXPECT_EQ(source->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(AudioSystem::Voices()[0].group, nullptr);
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.5f, 1e-6);
    // A new mixer reuses the gain slot; its volume is handed over before the next mix.
    auto quiet = AudioMixer::Create("Quiet", {{"Master", "", 0.1f}}, {});
    // With the clip at 0.5 and the group at 0.1 the peak must be 0.05; a gain left in the slot
    // from before would show as another value.
    source->SetOutputAudioMixerGroup(quiet->FindMatchingGroups("")[0]);
    Run(0.1);
    EXPECT_NEAR(AudioSystem::LastFramePeak(), 0.05f, 1e-6);
}

}  // namespace
}  // namespace audiotest
