/*
 * Checks how the umbrella hands out its groups of services: a group is null until its initialiser
 * runs, the first registration wins, and each core service comes back from its own getter. The
 * groups are static and outlive a case, so both fixtures reset them before and after. UmbrellaTest
 * needs no engine, as it only compares pointers. UmbrellaSceneTest starts one for the two scene
 * components, whose destruction the core group has to notice.
 */
#include <gtest/gtest.h>

#include "core/Umbrella.h"
#include "engine/EngineFixture.h"
#include "engine/scene/GameObject.h"

namespace {

using TSCore::Umbrella;

// The services do not take part here: distinct addresses stand in for them, compared and never used.
alignas(64) char g_services[9][64];
// Slot i starts 64 * i bytes into the array, so i must be 0 to 8 and different numbers give
// different pointers. No T is ever constructed there, so the result must not be dereferenced.
template <class T>
T* Fake(int i) {
    return reinterpret_cast<T*>(g_services[i]);
}

class UmbrellaTest : public ::testing::Test {
protected:
    void SetUp() override { Umbrella::ResetForTests(); }
    void TearDown() override { Umbrella::ResetForTests(); }
};

TEST_F(UmbrellaTest, GroupsAreNullUntilTheirInitialiserRuns) {
    EXPECT_EQ(Umbrella::Core(), nullptr);
    EXPECT_EQ(Umbrella::Audio(), nullptr);
    EXPECT_EQ(Umbrella::Haptics(), nullptr);
    EXPECT_EQ(Umbrella::Ads(), nullptr);
    EXPECT_EQ(Umbrella::GDPR(), nullptr);
    EXPECT_EQ(Umbrella::CrossPromotion(), nullptr);
    EXPECT_EQ(Umbrella::Rating(), nullptr);

    Umbrella::InitialiseAudioUmbrella(Fake<TSAudio::AudioManager>(0));
    ASSERT_NE(Umbrella::Audio(), nullptr);
    EXPECT_EQ(Umbrella::Audio()->GetAudioManager(), Fake<TSAudio::AudioManager>(0));
    // One group does not bring the others.
    EXPECT_EQ(Umbrella::Core(), nullptr);
    EXPECT_EQ(Umbrella::Haptics(), nullptr);

    Umbrella::InitialiseAdsUmbrella();
    Umbrella::InitialiseGDPRUmbrella();
    Umbrella::InitialiseCrossPromotionUmbrella();
    Umbrella::InitialiseRatingUmbrella();
    EXPECT_NE(Umbrella::Ads(), nullptr);
    EXPECT_NE(Umbrella::GDPR(), nullptr);
    EXPECT_NE(Umbrella::CrossPromotion(), nullptr);
    EXPECT_NE(Umbrella::Rating(), nullptr);
    // Both calls have to return the same object, not a copy each.
    EXPECT_EQ(&Umbrella::Instance(), &Umbrella::Instance());
}

TEST_F(UmbrellaTest, ASecondInitialiserKeepsTheFirstGroup) {
    Umbrella::InitialiseAudioUmbrella(Fake<TSAudio::AudioManager>(0));
    Umbrella::InitialiseHapticsUmbrella(Fake<TSHaptics::HapticsManager>(1));
    Umbrella::InitialiseRatingUmbrella();
    // The group pointers are kept so that the checks below can compare both the group and the
    // manager inside it. Neither a new group nor an old one filled again would pass.
    TSCore::AudioAccess* audio = Umbrella::Audio();
    TSCore::HapticsAccess* haptics = Umbrella::Haptics();
    TSCore::RatingAccess* rating = Umbrella::Rating();

    Umbrella::InitialiseAudioUmbrella(Fake<TSAudio::AudioManager>(2));
    // A null service in a second call must not clear the one already held.
    Umbrella::InitialiseHapticsUmbrella(nullptr);
    // This initialiser takes no service, so only the group's address can show whether it was
    // replaced.
    Umbrella::InitialiseRatingUmbrella();

    EXPECT_EQ(Umbrella::Audio(), audio);
    EXPECT_EQ(Umbrella::Audio()->GetAudioManager(), Fake<TSAudio::AudioManager>(0));
    EXPECT_EQ(Umbrella::Haptics(), haptics);
    EXPECT_EQ(Umbrella::Haptics()->GetHapticsManager(), Fake<TSHaptics::HapticsManager>(1));
    EXPECT_EQ(Umbrella::Rating(), rating);
}

// The scene components among the services are held weakly, so those two are real components.
class UmbrellaSceneTest : public enginetest::EngineTest {
protected:
    // The engine has to be up before the components can be created on scene objects.
    void SetUp() override {
        EngineTest::SetUp();
        Umbrella::ResetForTests();
        m_deviceSettings = engine::GameObject::Create("DeviceSettingsManager")
                               ->AddComponent<TSCore::DeviceSettingsManager>();
        m_input = engine::GameObject::Create("TSInputController")->AddComponent<TSCore::TSInputController>();
    }
    // The umbrella is reset first, before the engine's tear-down, so no group outlasts the scene
    // it refers to.
    void TearDown() override {
        Umbrella::ResetForTests();
        EngineTest::TearDown();
    }
    // The scene objects own both components. After a case destroys the input object, m_input
    // dangles and must not be used.
    TSCore::DeviceSettingsManager* m_deviceSettings = nullptr;
    TSCore::TSInputController* m_input = nullptr;
};

TEST_F(UmbrellaSceneTest, CoreGroupHoldsEachServiceInItsOwnFieldAndIsNotReplaced) {
    Umbrella::InitialiseCoreUmbrella(Fake<TSCore::SaveData::SaveDataManager>(0),
                                     Fake<TSCore::UseStatsManager>(1), m_deviceSettings,
                                     Fake<TSCore::LocalPushNotification>(3), Fake<TSCore::UI::CoreUI>(4),
                                     Fake<TSCore::NetworkSettingsManager>(5), m_input);
    TSCore::CoreAccess* core = Umbrella::Core();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->GetSaveDataManager(), Fake<TSCore::SaveData::SaveDataManager>(0));
    EXPECT_EQ(core->GetUseStatsManager(), Fake<TSCore::UseStatsManager>(1));
    EXPECT_EQ(core->GetDeviceSettingsManager(), m_deviceSettings);
    EXPECT_EQ(core->GetLocalPushNotification(), Fake<TSCore::LocalPushNotification>(3));
    EXPECT_EQ(core->GetCoreUI(), Fake<TSCore::UI::CoreUI>(4));
    EXPECT_EQ(core->GetNetworkSettingsManager(), Fake<TSCore::NetworkSettingsManager>(5));
    EXPECT_EQ(core->GetInputController(), m_input);

    // A second registration, whatever it brings, changes nothing.
    Umbrella::InitialiseCoreUmbrella(Fake<TSCore::SaveData::SaveDataManager>(7), nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
    // The second call brought another save data address, 7 instead of 0, and null for the rest.
    // Both a changed and a cleared field would show here.
    EXPECT_EQ(Umbrella::Core(), core);
    EXPECT_EQ(core->GetSaveDataManager(), Fake<TSCore::SaveData::SaveDataManager>(0));
    EXPECT_EQ(core->GetInputController(), m_input);

    // A destroyed component is not handed out.
    engine::Object::DestroyImmediate(m_input->gameObject());
    // The group was given a plain pointer, yet it answers null once the component is destroyed.
    // The button query, which depends on that component, then answers false.
    EXPECT_EQ(core->GetInputController(), nullptr);
    EXPECT_FALSE(core->GetMouseButton(0));
}

}  // namespace
