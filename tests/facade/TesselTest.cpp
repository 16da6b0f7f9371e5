/*
 * Checks the static Tessel calls in three conditions: before start-up, with service groups that
 * have no service behind them, and with running services. Without a service a call answers a
 * default and logs an error, and the number of errors shows how repeats are merged: by call site
 * in the facade, by operation in a group. With services, stored values, voices, one-shots and
 * haptic pulses show that the calls arrive.
 */
#include <gmock/gmock.h>

#include "FacadeFixture.h"
#include "facade/Tessel.h"

namespace facadetest {
namespace {

using ::testing::HasSubstr;
using Type = TSHaptics::HapticsManager::HapticType;

TEST_F(FacadeTest, BeforeStartUpEachCallSiteSaysOnceWhatWasMissingAndAnswersTheDefault) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tessel::GetInt("stats_session_count", 7), 7);
    ASSERT_EQ(m_errors.size(), 1u) << "a call in a loop is one call site";
    EXPECT_THAT(m_errors[0], HasSubstr("Tessel.GetInt"));
    EXPECT_THAT(m_errors[0], HasSubstr("core services"));
    EXPECT_THAT(m_errors[0], HasSubstr("TesselTest.cpp"));

    Tessel::SetInt("stats_session_count", 3);
    EXPECT_EQ(Tessel::IncrementAndSetInt("plays"), 0);
    EXPECT_FALSE(Tessel::IsInAirplaneMode());
    EXPECT_FALSE(Tessel::CheckCanPlay());
    EXPECT_TRUE(Tessel::GetList<int>("list").empty());
    Tessel::PlaySFX(TSAudio::AudioClipReference{});
    Tessel::TriggerHaptics(Type::HEAVY);
    // One error from the loop plus seven from the calls after it, from SetInt to TriggerHaptics.
    // The indexes below follow that call order, so a call added in between shifts them.
    ASSERT_EQ(m_errors.size(), 8u) << "every other site says it once too";
    EXPECT_THAT(m_errors[1], HasSubstr("Tessel.SetInt"));
    EXPECT_THAT(m_errors[5], HasSubstr("Tessel.GetList"));
    EXPECT_THAT(m_errors[6], HasSubstr("audio service"));
    EXPECT_THAT(m_errors[7], HasSubstr("haptics service"));

    StartServices();
    m_errors.clear();
    // The 3 passed to SetInt before start-up was dropped, so the default 7 comes back.
    EXPECT_EQ(Tessel::GetInt("stats_session_count", 7), 7) << "nothing was stored before start-up";
    Tessel::SetInt("stats_session_count", 7);
    EXPECT_EQ(Tessel::GetInt("stats_session_count"), 7);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(FacadeTest, AGroupWhoseServiceCouldNotBeBuiltSaysSoOncePerOperation) {
    // A null service still creates the group object, so the calls below reach a group that has
    // nothing to forward to.
    TSCore::Umbrella::InitialiseAudioUmbrella(nullptr);
    TSCore::Umbrella::InitialiseHapticsUmbrella(nullptr);
    TSCore::AudioAccess* audio = TSCore::Umbrella::Audio();
    ASSERT_NE(audio, nullptr);
    for (int i = 0; i < 3; ++i) {
        audio->PlaySFX(TSAudio::AudioClipReference{});
        EXPECT_FALSE(audio->SFXEnabled());
        EXPECT_FALSE(TSCore::Umbrella::Haptics()->GetSupported());
    }
    // Nine calls, three operations: each operation reports on its first pass through the loop and
    // stays quiet on the other two.
    ASSERT_EQ(m_errors.size(), 3u);
    EXPECT_THAT(m_errors[0], HasSubstr("Audio.PlaySFX: no audio service"));
    EXPECT_THAT(m_errors[1], HasSubstr("Audio.SFXEnabled"));
    EXPECT_THAT(m_errors[2], HasSubstr("Haptics.GetSupported: no haptics service"));
    m_errors.clear();
    Tessel::PlaySFX(TSAudio::AudioClipReference{});
    EXPECT_EQ(m_errors.size(), 1u) << "the facade says it for its caller; the group is not asked";
}

TEST_F(FacadeTest, IncrementAndSetIntCountsAMissingValueAsZeroAndSubKeysAreSeparateValues) {
    StartServices();
    EXPECT_EQ(Tessel::IncrementAndSetInt("total_number_of_plays", "", 5), 5);
    EXPECT_EQ(Tessel::GetInt("total_number_of_plays"), 5);
    // The missing value counted as 0, so 0 + 5 gave 5; the default step of 1 now makes it 6.
    EXPECT_EQ(Tessel::IncrementAndSetInt("total_number_of_plays"), 6);
    Tessel::SetInt("total_number_of_plays", 40, "level2");
    EXPECT_EQ(Tessel::GetInt("total_number_of_plays", 0, "level2"), 40);
    // Writing 40 under "level2" left the value without that sub-key at 6.
    EXPECT_EQ(Tessel::GetInt("total_number_of_plays"), 6);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(FacadeTest, AdvertRequestsCompleteInsideTheCallWithOrWithoutServices) {
    // The order matters: the first pass must run before StartServices. The counters are declared
    // inside the loop, so both passes expect exactly one callback.
    for (bool started : {false, true}) {
        SCOPED_TRACE(started);
        if (started) StartServices();
        int success = 0, fail = 0, finished = 0;
        Tessel::ShowRewardAd(
            "level_end", [&] { ++success; }, [&] { ++fail; });
        EXPECT_EQ(success, 1);
        EXPECT_EQ(fail, 0);
        Tessel::ShowInterstitialAd("level_end", [&] { ++finished; });
        EXPECT_EQ(finished, 1);
        Tessel::ShowRewardAd("level_end", nullptr);  // nothing to call
        Tessel::ShowInterstitialAd("level_end");
        Tessel::EnableBannerAds(true);
        Tessel::IncreaseRewardAdOfferedCount();
        Tessel::ShowRateUs();
    }
    EXPECT_TRUE(m_errors.empty()) << "the entry points need no service";
}

TEST_F(FacadeTest, AudioAndHapticsCallsReachTheServices) {
    StartServices();
    Tessel::PlaySFX(m_soundList->ButtonPositive);
    Tessel::PlayMusic(m_soundList->MusicMenu);
    Tessel::PlayOneShotSFX(m_soundList->ButtonNegative);
    // Voices and one-shots are counted after a frame; the haptic pulse further down is recorded
    // within its call.
    Frame();
    EXPECT_EQ(VoicesOn(m_soundList->ButtonPositive, 2), 1) << "effects default to channel 2";
    EXPECT_EQ(VoicesOn(m_soundList->MusicMenu, 1), 1) << "music defaults to channel 1";
    EXPECT_EQ(OneShotsOf(m_soundList->ButtonNegative), 1);
    Tessel::StopSFX();
    Frame();
    EXPECT_EQ(VoicesOn(m_soundList->ButtonPositive, 2), 0);
    EXPECT_EQ(VoicesOn(m_soundList->MusicMenu, 1), 1) << "StopSFX stops channel 2 only";

    Tessel::TriggerHaptics(Type::HEAVY);
    EXPECT_EQ(m_pulses, std::vector<int>{static_cast<int>(Type::HEAVY)});
    m_pulses.clear();
    // The default burst: 15 medium pulses, each gap at most 0.1 s of game time.
    Tessel::TriggerHapticsBurst();
    // A gap of 0.1 s is 6 frames, so 15 gaps take 90 frames and 10 are spare. Those spare frames
    // would also show a sixteenth pulse.
    Frames(15 * 6 + 10);  // 1.7 s at 60 Hz: more than 15 gaps of 0.1 s
    EXPECT_EQ(m_pulses, std::vector<int>(15, static_cast<int>(Type::MEDIUM)));
    EXPECT_TRUE(m_errors.empty());
}

}  // namespace
}  // namespace facadetest
