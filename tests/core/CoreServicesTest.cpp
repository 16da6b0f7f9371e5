/*
 * Checks the core services on a desktop, where no advertising, push or device service of a phone
 * stands behind them. The ads and language code cases need no set-up. LocaleTest empties the
 * locale variables of the process for one case, records the errors logged meanwhile and puts the
 * variables back. CoreGroupTest works through the umbrella's static core group, so it resets the
 * umbrella before and after a case; a group left behind would win over the next registration.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/AdsAccess.h"
#include "core/CoreAccess.h"
#include "core/CrossPromotionAccess.h"
#include "core/DeviceSettings.h"
#include "core/DeviceSettingsManager.h"
#include "core/LocalPushNotification.h"
#include "core/NetworkSettingsManager.h"
#include "core/TSInput.h"
#include "core/Umbrella.h"
#include "core/VideoResult.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/platform/JavaClass.h"
#include "engine/scene/GameObject.h"

namespace {

using TSCore::VideoResult;

// The results are read straight after the calls, with no frame run in between, so a callback put
// off until later would fail here.
TEST(AdsAccessTest, NothingShowsAndEveryRequestCompletesInsideTheCall) {
    TSCore::AdsAccess ads;
    EXPECT_FALSE(ads.CanShowInterstitialAd("start"));
    EXPECT_FALSE(ads.CanShowRewardAd("start"));
    EXPECT_FALSE(ads.IsAdShowing());
    // The results are collected in a list, so a second callback fails the comparison as surely as
    // a wrong result does.
    std::vector<VideoResult> results;
    ads.ShowRewardAd("double", [&results](VideoResult r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Finished});
    int finished = 0;
    ads.ShowInterstitialAd("level", [&finished] { ++finished; });
    EXPECT_EQ(finished, 1);
    // Without a callback nothing happens.
    ads.ShowRewardAd("double", nullptr);
    // The callback may be left out altogether, as here, or be null, as in the reward call above.
    ads.ShowInterstitialAd("level");
    // The numbers are pinned, so reordering the enumerators or inserting one among them fails
    // here.
    EXPECT_EQ(static_cast<int>(VideoResult::Failed), 0);
    EXPECT_EQ(static_cast<int>(VideoResult::FailedNoInternet), 1);
    EXPECT_EQ(static_cast<int>(VideoResult::Skipped), 2);
    EXPECT_EQ(static_cast<int>(VideoResult::Finished), 3);
    TSCore::CrossPromotionAccess promo;
    EXPECT_FALSE(promo.TryShowCrossPromotionBootInterstitial());
    EXPECT_FALSE(promo.TryShowCrossPromotionAmbient(static_cast<engine::Transform*>(nullptr)));
}

// A dash becomes an underscore. A script after the language is kept and the region behind it
// dropped, so sr-Latn-RS gives sr_Latn. Chinese without a script becomes zh_Hans, with or without
// a region, and an empty code stays empty.
TEST(DeviceSettingsTest, TheLanguageCodeTakesTheFrameworksForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"pt-BR", "pt_BR"},
        {"en", "en"},
        {"zh-Hant-TW", "zh_Hant"},
        {"zh-CN", "zh_Hans"},
        {"zh", "zh_Hans"},
        {"sr-Latn-RS", "sr_Latn"},
        {"", ""},
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(TSCore::DeviceSettings::ConvertLanguageCode(answer), expected) << answer;
}

// The process locale, set for one case and put back.
class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // The value is copied, because the pointer from getenv may not survive the unsetenv
            // below. An absent variable is stored as nullopt, so TearDown can tell it from one set
            // to empty text.
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        // Some cases provoke errors on purpose. They stay out of the test's output but still reach
        // m_capture.
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_capture);
    }
    void TearDown() override {
        // The delegate's lambda holds this fixture, so it has to be unsubscribed before the
        // fixture is destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(m_capture);
        engine::Debug::SetStderrEnabled(true);
        for (auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
        engine::platform::JavaClass::ResetDesktopStandIns();
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
    std::vector<std::string> m_errors;
    // Kept as a member so that TearDown can unsubscribe the same delegate SetUp subscribed. Only
    // errors are recorded, so a warning does not disturb the counts.
    engine::Delegate<engine::Debug::LogMessageHandler> m_capture =
        [this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) m_errors.push_back(m);
        };
};

// The encoding after a dot and the modifier after an at sign are cut off before the code is
// converted. For zh_TW.UTF-8 the language becomes zh_Hans, since no script is given, while the
// region is still TW. C and POSIX name no language and answer en with an empty region.
TEST_F(LocaleTest, TheDesktopPluginAnswersFromTheProcessLocale) {
    struct Case {
        const char* variable;
        const char* value;
        const char* language;  // as the framework gets it
        const char* region;
    };
    const Case cases[] = {
        {"LANG", "pt_BR.UTF-8", "pt_BR", "BR"},
        {"LC_MESSAGES", "de_AT@euro", "de_AT", "AT"},
        {"LC_ALL", "zh_TW.UTF-8", "zh_Hans", "TW"},
        {"LANG", "fr", "fr", ""},
        {"LANG", "C.UTF-8", "en", ""},
        {"LANG", "POSIX", "en", ""},
    };
    // One object serves all rows, so an answer remembered from the first row would fail the
    // second.
    TSCore::DeviceSettings device;
    for (const Case& c : cases) {
        // A variable left from an earlier row could hide the new one: LC_ALL from the third row
        // would win over LANG in the fourth.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
        ::setenv(c.variable, c.value, 1);
        EXPECT_EQ(device.GetLanguageCode(), c.language) << c.value;
        EXPECT_EQ(device.GetRegion(), c.region) << c.value;
    }
    // LC_ALL wins over LANG, as it does for the process's messages.
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    ::setenv("LC_ALL", "es_MX.UTF-8", 1);
    // The plug-in is asked directly, so the answer still has its dash; DeviceSettings makes the
    // underscore form.
    EXPECT_EQ(
        engine::platform::JavaClass(TSCore::DeviceSettings::PLUGIN_CLASS).CallStaticString("GetLanguageCode"),
        "es-MX");
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(LocaleTest, AStaticMethodThatIsMissingOrNotTextAnswersNothingWithOneError) {
    engine::platform::JavaClass location(TSCore::DeviceSettings::PLUGIN_CLASS);
    EXPECT_EQ(location.CallStaticString("GetTimeZone"), std::nullopt);
    // The errors are not cleared between the steps, so the counts are running totals: 1 here, 2
    // after the request for text, 4 at the end.
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("has no static method GetTimeZone"), std::string::npos) << m_errors[0];

    // The broadcast plug-in's Start takes nothing and gives nothing.
    engine::platform::JavaClass broadcast("com.tesselplugins.apploudspeaker.Broadcast");
    // For a method that gives nothing, nullopt is the normal answer and logs no error. The same
    // method asked for text through CallStaticString is an error.
    EXPECT_EQ(broadcast.CallStatic("Start"), std::nullopt);
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(broadcast.CallStaticString("Start"), std::nullopt);
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_NE(m_errors[1].find("does not answer text"), std::string::npos) << m_errors[1];

    engine::platform::JavaClass missing("com.example.Missing");
    EXPECT_EQ(missing.CallStaticString("GetLanguageCode"), std::nullopt);
    EXPECT_EQ(m_errors.size(), 4u);  // the class, then the call
}

class CoreGroupTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TSCore::Umbrella::ResetForTests();
    }
    // The services a case creates as locals are already gone when this runs, so the group may be
    // dropped here but not queried. Application is reset because a case sets the reachability for
    // the whole process.
    void TearDown() override {
        TSCore::Umbrella::ResetForTests();
        engine::Application::ResetForTests();
        EngineTest::TearDown();
    }
};

// The button queries run before there is a core group at all. The others run on a group whose
// services are all null, and each has its own neutral answer: no text, a null pointer, -1, or true
// for permission to play.
TEST_F(CoreGroupTest, BeforeStartUpTheTouchAndDeviceQueriesAnswerNeutrally) {
    EXPECT_FALSE(TSCore::TSInput::GetMouseButtonDown(0));
    EXPECT_FALSE(TSCore::TSInput::GetMouseButton(0));
    EXPECT_FALSE(TSCore::TSInput::GetMouseButtonUp(0));
    TSCore::Umbrella::InitialiseCoreUmbrella(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    TSCore::CoreAccess* core = TSCore::Umbrella::Core();
    EXPECT_EQ(core->DeviceGetLanguageCode(), std::nullopt);
    EXPECT_EQ(core->DeviceGetRegion(), std::nullopt);
    EXPECT_EQ(core->GetUseStats(), nullptr);
    EXPECT_EQ(core->CreateLocalPushNotification(1000, "t", "m", "k"), -1);
    EXPECT_TRUE(core->CheckForConnectionToPlay());
}

TEST_F(CoreGroupTest, ConnectivityFollowsTheEngineAndPlayIsNeverRefused) {
    auto* device =
        engine::GameObject::Create("DeviceSettingsManager")->AddComponent<TSCore::DeviceSettingsManager>();
    // The group is given the addresses of these two locals, so they must live until the last query
    // of this case.
    TSCore::NetworkSettingsManager network;
    network.Initialise(nullptr);
    TSCore::LocalPushNotification local;
    TSCore::Umbrella::InitialiseCoreUmbrella(nullptr, nullptr, device, &local, nullptr, &network, nullptr);
    TSCore::CoreAccess* core = TSCore::Umbrella::Core();
    EXPECT_EQ(core->CreateLocalPushNotification(1000, "t", "m", "k"),
              TSCore::LocalPushNotification::NOT_SCHEDULED);
    // The region depends on the locale of the machine, which this fixture does not set, so only
    // its presence is checked. Empty text counts as an answer.
    EXPECT_TRUE(core->DeviceGetRegion().has_value());
    for (auto reach : {engine::NetworkReachability::NotReachable,
                       engine::NetworkReachability::ReachableViaCarrierDataNetwork,
                       engine::NetworkReachability::ReachableViaLocalAreaNetwork}) {
        engine::Application::SetInternetReachability(reach);
        // Only NotReachable counts as airplane mode. The core group and the network service are
        // both asked and have to agree.
        const bool offline = reach == engine::NetworkReachability::NotReachable;
        EXPECT_EQ(core->IsAirplaneMode(), offline);
        EXPECT_EQ(network.IsAirplaneMode(), offline);
        int closed = 0;
        // The check answers true even when offline, and the callback given to it is not called.
        EXPECT_TRUE(core->CheckForConnectionToPlay([&closed] { ++closed; }));
        EXPECT_EQ(closed, 0);
    }
}

}  // namespace
