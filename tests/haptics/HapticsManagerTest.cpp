/*
 * Exercises the haptics service end to end on the desktop: calls go in through a manager, the
 * locator's haptics group or simulated presses, and come out as records in DesktopHaptics, whose
 * count, time and shape the tests read. The fixture builds the global state these paths share,
 * namely the stored settings, the locator, the memory override and the time scale, and undoes it
 * after each test. Bursts send their later pulses as frames pass, so a test must run enough frames
 * before it counts. Warnings and errors are collected in a log, which lets tests check what was
 * reported as well as what was sent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <memory>

#include "core/HapticsAccess.h"
#include "core/Umbrella.h"
#include "core/savedata/BucketHaptic.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/EngineFixture.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopHaptics.h"
#include "engine/platform/JavaClass.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "haptics/HapticsAndroid.h"
#include "haptics/HapticsManager.h"

namespace {

using engine::platform::DesktopHaptics;
using TSCore::SaveData::BucketHaptic;
using TSHaptics::HapticsManager;
using Type = TSHaptics::HapticsManager::HapticType;
using ::testing::HasSubstr;

// Adds nothing to the bucket list. The tests still read and write BucketHaptic::HAPTIC_ENABLED, so
// that bucket does not depend on this delegate.
class NoProjectBuckets final : public TSCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(TSCore::SaveData::BucketList&) override {}
};

// Pulses recorded only (no controller here), a device of the memory each test asks for, and saved
// data behind the locator's core group.
class HapticsTest : public enginetest::EngineTest {
protected:
    // The log listener is subscribed before the store opens, so a warning raised while opening or
    // initialising also lands in m_log and fails a test that expects an empty log. The locator is
    // reset before it is given the new save manager.
    void SetUp() override {
        EngineTest::SetUp();
        DesktopHaptics::Reset();
        DesktopHaptics::SetRumbleEnabled(false);
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("tessel-haptics-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder under the same name; stored values from it
        // would change the defaults the tests rely on.
        std::filesystem::remove_all(m_dir);
        engine::StoredSettings::Open(m_dir);
        TSCore::Umbrella::ResetForTests();
        m_saveData = std::make_unique<TSCore::SaveData::SaveDataManager>();
        m_saveData->Initialise(&m_buckets);
        TSCore::Umbrella::InitialiseCoreUmbrella(m_saveData.get(), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
        // Well above the 1024 MB threshold, so haptics are supported unless a test lowers the
        // memory before it makes its manager.
        SetMemory(4096);
    }
    // The order matters: the locator was given a raw pointer to the save manager, so it is reset
    // before the manager is destroyed, and the store is closed before its folder is deleted.
    void TearDown() override {
        // The listener captures this fixture, while the log event is global and outlives it.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        // A failed ASSERT in the burst test returns while the scale is still 0.5, so it is
        // restored here for the next test as well.
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
        TSCore::Umbrella::ResetForTests();
        m_saveData.reset();
        engine::StoredSettings::Close();
        std::filesystem::remove_all(m_dir);
        engine::SystemInfo::ResetOverride();
        engine::platform::JavaClass::ResetDesktopStandIns();
        DesktopHaptics::Reset();
    }
    // Must be called before the manager under test is made, because a manager keeps its first
    // answer about support.
    static void SetMemory(int megabytes) {
        engine::SystemInfo::Values values;
        values.systemMemorySize = megabytes;
        engine::SystemInfo::SetOverride(values);
    }
    // Runs Create on each call, so a test that needs one manager throughout keeps the returned
    // pointer.
    HapticsManager* Manager() { return HapticsManager::Create(); }
    // Counts the pulses recorded since the last ClearPulses or Reset, not those of one call.
    size_t Pulses() const { return DesktopHaptics::Pulses().size(); }

    std::filesystem::path m_dir;
    NoProjectBuckets m_buckets;
    std::unique_ptr<TSCore::SaveData::SaveDataManager> m_saveData;
    std::vector<std::string> m_log;
    // Keeps warnings and errors and drops other messages, so a test can demand an exact log size
    // without counting plain information lines.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Warning) m_log.push_back(message);
        }};
};

TEST_F(HapticsTest, StartUpPutsTheManagerOnAPersistentObjectNamedHaptics) {
    HapticsManager* manager = HapticsManager::Create();
    EXPECT_EQ(manager->gameObject()->name, "Haptics");
    EXPECT_EQ(manager->gameObject()->scene(), engine::SceneManager::PersistentScene());
    // A fatal assertion, because the static_cast that follows is valid only when the object really
    // is a HapticsAndroid.
    ASSERT_NE(dynamic_cast<TSHaptics::HapticsAndroid*>(manager->haptics()), nullptr);
    EXPECT_EQ(static_cast<TSHaptics::HapticsAndroid*>(manager->haptics())->HapticFeedbackConstantsKey(), 1)
        << "VIRTUAL_KEY";
    // The message is evaluated only when the expectation fails, that is when the log has an entry,
    // so front() is never called on an empty log.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(HapticsTest, SupportNeedsAtLeastAGigabyteOfMemory) {
    const struct {
        // 1023 and 1024 sit on either side of the threshold, which fixes it as inclusive.
        int megabytes;
        bool supported;
    } cases[] = {{512, false}, {1023, false}, {1024, true}, {8192, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.megabytes);
        SetMemory(c.megabytes);
        HapticsManager* manager = Manager();
        EXPECT_EQ(manager->Supported(), c.supported);
        DesktopHaptics::ClearPulses();
        manager->Trigger(Type::LIGHT);
        manager->TriggerBurst(3, 0.05f);
        Frames(20);
        // Four is the single pulse plus the burst of three. The burst needs the frames before this
        // line, since two random gaps of up to 0.05 s follow its first pulse.
        EXPECT_EQ(Pulses(), c.supported ? 4u : 0u);
        // Decided once: more memory later changes nothing.
        SetMemory(4096);
        EXPECT_EQ(manager->Supported(), c.supported);
    }
}

TEST_F(HapticsTest, APulseGoesToThePlayersViewWithTheVirtualKeyConstant) {
    HapticsManager* manager = Manager();
    Frames(3);
    manager->Trigger(Type::SELECTION);
    ASSERT_EQ(Pulses(), 1u);
    const DesktopHaptics::Pulse& pulse = DesktopHaptics::Pulses()[0];
    EXPECT_EQ(pulse.constant, 1);
    // No frame runs between Trigger and this check, so equal times show that the pulse is sent
    // inside the call and not on a later frame.
    EXPECT_DOUBLE_EQ(pulse.time, engine::Time::timeAsDouble());
    EXPECT_FALSE(pulse.rumbled) << "no device";
}

TEST_F(HapticsTest, TheRequestedTypeShapesTheDesktopPulse) {
    HapticsManager* manager = Manager();
    manager->Trigger(Type::MEDIUM);
    manager->Trigger(Type::HEAVY);
    manager->Trigger(Type::SUCCESS);
    // SUCCESS is one record whose shape has a count of 2, so three triggers give three records and
    // not four.
    ASSERT_EQ(Pulses(), 3u);
    const auto& medium = DesktopHaptics::Pulses()[0].shape;
    const auto& heavy = DesktopHaptics::Pulses()[1].shape;
    const auto& success = DesktopHaptics::Pulses()[2].shape;
    EXPECT_EQ(medium.count, 1);
    // Only the order of the two shapes is fixed here: their numbers may change as long as HEAVY
    // stays longer and stronger than MEDIUM.
    EXPECT_GT(heavy.durationMs, medium.durationMs);
    EXPECT_GT(heavy.strength, medium.strength);
    EXPECT_EQ(success.count, 2);
    for (const auto& p : DesktopHaptics::Pulses()) EXPECT_EQ(p.constant, 1) << "one device constant for all";
}

TEST_F(HapticsTest, ABurstSendsItsPulsesWithRandomGapsInGameTime) {
    HapticsManager* manager = Manager();
    const double dt = 0.005;
    const double start = engine::Time::timeAsDouble();
    manager->TriggerBurst();
    // 400 frames of 0.005 s make 2 s. The default burst has 15 pulses and so 14 gaps of at most
    // about 0.105 s, or 1.47 s, which leaves room to spare.
    Frames(400, dt);
    const auto& pulses = DesktopHaptics::Pulses();
    ASSERT_EQ(pulses.size(), 15u);
    // Exact equality holds because the first pulse goes out inside TriggerBurst, before time moves
    // on.
    EXPECT_EQ(pulses[0].time, start) << "the first pulse at once";
    bool different = false;
    for (size_t i = 1; i < pulses.size(); ++i) {
        const double gap = pulses[i].time - pulses[i - 1].time;
        EXPECT_GT(gap, 0.0);
        // A pulse waits for the first frame after its gap has run out, so a 0.1 s gap can be seen
        // as up to one frame longer, 0.105 s. The 1e-9 absorbs rounding.
        EXPECT_LT(gap, 0.1 + dt + 1e-9) << i;
        // The first gap is the reference, so comparison starts at the second. Seen gaps are whole
        // numbers of frames, so a difference above half a frame is a real one and not rounding.
        if (i > 1 && std::abs(gap - (pulses[1].time - pulses[0].time)) > dt / 2) different = true;
    }
    EXPECT_TRUE(different) << "random gaps";

    // In game time the gaps stretch under a lowered time scale; in real time they do not.
    const struct {
        bool realTime;
        // Six pulses have five gaps of at most 0.105 s. In real time that is 0.525 s; at a time
        // scale of 0.5, gaps in game time take twice as long on the unscaled clock, 1.05 s.
        double maxSeconds;
    } cases[] = {{false, 2 * 5 * (0.1 + dt)}, {true, 5 * (0.1 + dt)}};
    for (const auto& c : cases) {
        DesktopHaptics::ClearPulses();
        engine::Time::SetTimeScale(0.5f);
        manager->TriggerBurst(6, 0.1f, Type::MEDIUM, c.realTime);
        Frames(400, dt);
        // Fatal, since back() and front() below need at least one pulse.
        ASSERT_EQ(Pulses(), 6u);
        const double span =
            DesktopHaptics::Pulses().back().unscaledTime - DesktopHaptics::Pulses().front().unscaledTime;
        EXPECT_LT(span, c.maxSeconds) << c.realTime;
    }
    engine::Time::SetTimeScale(1);

    DesktopHaptics::ClearPulses();
    // With a count of zero or less, even the pulse that normally goes out at once is not sent.
    manager->TriggerBurst(0);
    manager->TriggerBurst(-3);
    Frames(10);
    EXPECT_EQ(Pulses(), 0u);
}

TEST_F(HapticsTest, TheSwitchIsStoredAndReadAtEveryPulse) {
    HapticsManager* manager = Manager();
    EXPECT_TRUE(manager->Enabled()) << "on by default";
    manager->SetEnabled(false);
    // The fallback passed here is true, so a false answer can only come from the stored value.
    EXPECT_FALSE(m_saveData->GetBool(BucketHaptic::HAPTIC_ENABLED, "", true));
    manager->Trigger(Type::HEAVY);
    manager->TriggerBurst(5, 0.01f);
    Frames(10);
    EXPECT_EQ(Pulses(), 0u);

    // A burst that runs on while the switch goes off sends no more pulses.
    manager->SetEnabled(true);
    manager->TriggerBurst(50, 0.1f);
    // Two frames leave most of the 50 pulses still to come, so the later count would grow if the
    // switch were ignored.
    Frames(2);
    const size_t before = Pulses();
    EXPECT_GE(before, 1u);
    // Writes past the manager on purpose: a manager that cached the switch in SetEnabled would go
    // on pulsing and fail the check below.
    m_saveData->SetBool(BucketHaptic::HAPTIC_ENABLED, "", false);  // as the settings pop-up would
    Frames(200);
    EXPECT_EQ(Pulses(), before);
}

// The locator outlives the service's object: once it is destroyed the group answers as without a
// service, says so once, and reads no freed memory.
TEST_F(HapticsTest, TheHapticsGroupAnswersAsEmptyOnceTheServicesObjectIsDestroyed) {
    HapticsManager* manager = Manager();
    TSCore::Umbrella::InitialiseHapticsUmbrella(manager);
    TSCore::HapticsAccess* haptics = TSCore::Umbrella::Haptics();
    ASSERT_TRUE(haptics->GetSupported());
    // Destroys the object before the next statement, so the calls below already meet a group whose
    // service is gone.
    engine::Object::DestroyImmediate(manager->gameObject());

    haptics->Trigger(static_cast<int>(Type::HEAVY));
    haptics->TriggerBurst(3, 0.01f);
    haptics->SetEnabled(false);
    EXPECT_FALSE(haptics->GetSupported());
    EXPECT_FALSE(haptics->GetEnabled());
    EXPECT_EQ(haptics->GetHapticsManager(), nullptr);
    Frames(10);
    EXPECT_EQ(Pulses(), 0u);
    // Six calls were made on the group after the destruction, yet one message is expected, so the
    // report must not be repeated per call.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("destroyed"));
}

TEST_F(HapticsTest, TheHapticsGroupForwardsToTheService) {
    // A group built without a service takes commands silently and answers false, so callers need
    // no null check of their own.
    TSCore::HapticsAccess empty(nullptr);
    empty.Trigger(3);
    EXPECT_FALSE(empty.GetSupported());
    EXPECT_EQ(Pulses(), 0u);

    HapticsManager* manager = Manager();
    TSCore::Umbrella::InitialiseHapticsUmbrella(manager);
    TSCore::HapticsAccess* haptics = TSCore::Umbrella::Haptics();
    EXPECT_TRUE(haptics->GetSupported());
    EXPECT_TRUE(haptics->GetEnabled());
    haptics->Trigger(static_cast<int>(Type::SUCCESS));
    ASSERT_EQ(Pulses(), 1u);
    // The group takes the type as a plain int. A count of 2 is the SUCCESS shape, which shows that
    // the number reaches the service as the same type.
    EXPECT_EQ(DesktopHaptics::Pulses()[0].shape.count, 2);
    haptics->TriggerBurst(4, 0.02f);
    Frames(20);
    // The records were not cleared, so this is the earlier single pulse plus the burst of four.
    EXPECT_EQ(Pulses(), 5u);
    haptics->SetEnabled(false);
    EXPECT_FALSE(manager->Enabled());
}

TEST_F(HapticsTest, AMissingJavaClassOrViewIsReportedAndPulsesNothing) {
    engine::platform::JavaClass missing("android.view.NoSuchThing");
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.GetStaticInt("VIRTUAL_KEY").has_value());
    // at() throws on an empty log, so a missing report fails the test instead of reading past the
    // end.
    EXPECT_THAT(m_log.at(0), HasSubstr("android.view.NoSuchThing"));

    // A player class whose activity has no view: the adapter is made, and a pulse only logs.
    engine::platform::JavaClass::RegisterDesktopStandIn(
        engine::platform::JavaClass::PLAYER_CLASS, std::make_shared<engine::platform::JavaDesktopObject>());
    m_log.clear();
    TSHaptics::HapticsAndroid android;
    EXPECT_TRUE(android.PlayerView().IsNull());
    EXPECT_THAT(m_log.at(0), HasSubstr("currentActivity"));
    android.Trigger(static_cast<int>(Type::LIGHT));
    EXPECT_EQ(Pulses(), 0u);

    engine::platform::JavaClass constants(TSHaptics::HapticsAndroid::FEEDBACK_CLASS);
    m_log.clear();
    // Here the class exists and just the field is missing: the answer is again an empty optional,
    // with the field's name in the log.
    EXPECT_FALSE(constants.GetStaticInt("NO_FIELD").has_value());
    EXPECT_THAT(m_log.at(0), HasSubstr("NO_FIELD"));
}

TEST_F(HapticsTest, PressingASelectableControlPulsesUnlessItIsTaggedOrTheSwitchIsOff) {
    ASSERT_TRUE(
        engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
    engine::Input::Install();
    engine::Input::Reset();
    HapticsManager* manager = Manager();
    TSCore::Umbrella::InitialiseHapticsUmbrella(manager);
    engine::GameObject* button = engine::GameObject::Create("Button");
    engine::GameObject* selected = nullptr;
    // Replaces the query with one that returns the local variable, so each case picks the selected
    // control without an event system.
    HapticsManager::SetSelectedControlQuery([&selected] { return selected; });
    const struct {
        const char* what;
        engine::GameObject* selected;
        const char* tag;
        bool enabled;
        size_t pulses;
    } cases[] = {
        {"a control", button, "Untagged", true, 1},
        {"a tagged control", button, HapticsManager::DONT_TRIGGER_HAPTIC_TAG, true, 0},
        {"no control", nullptr, "Untagged", true, 0},
        {"switch off", button, "Untagged", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopHaptics::ClearPulses();
        button->SetTag(c.tag);
        selected = c.selected;
        // Set for each case because the switch is stored and would otherwise carry over from one
        // case to the next.
        manager->SetEnabled(c.enabled);
        const double now = engine::Time::unscaledTimeAsDouble();
        // Event times are absolute on the unscaled clock, so they are offset from the present:
        // press after 0.01 s, release after 0.05 s.
        engine::ScriptedPointerSource script({{now + 0.01, engine::PointerEventType::Down, {10, 10}, 0},
                                              {now + 0.05, engine::PointerEventType::Up, {10, 10}, 0}});
        engine::Input::SetSource(&script);
        Frames(6);
        // The script is local to the loop body, so the input system must let go of its pointer
        // before the iteration ends.
        engine::Input::SetSource(nullptr);
        ASSERT_EQ(Pulses(), c.pulses);
        if (c.pulses) {
            EXPECT_EQ(DesktopHaptics::Pulses()[0].shape.durationMs, 15) << "a selection pulse";
        }
    }
    // Drops the lambda, which refers to the local `selected` and would dangle once this test
    // returns.
    HapticsManager::SetSelectedControlQuery(nullptr);
    engine::Input::Reset();
    engine::ProjectSettings::ResetToDefaults();
}

// The real SDL path: with no controller connected the pulse is recorded and nothing rumbles.
TEST_F(HapticsTest, WithRumbleOnAndNoControllerThePulseIsStillRecorded) {
    DesktopHaptics::SetRumbleEnabled(true);
    HapticsManager* manager = Manager();
    manager->Trigger(Type::SUCCESS);
    Frames(10);
    // One record for one Trigger, although the SUCCESS shape has a count of 2.
    ASSERT_EQ(Pulses(), 1u);
    EXPECT_EQ(DesktopHaptics::Pulses()[0].constant, 1);
}

}  // namespace

namespace {

// The default selection query: what the event system selected on a press, when it is a control.
TEST_F(HapticsTest, PressesThroughTheEventSystemPulseOnUntaggedControlsOnly) {
    ASSERT_TRUE(
        engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
    engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 400, 400);
    engine::Input::Install();
    engine::Input::Reset();
    HapticsManager* manager = Manager();
    TSCore::Umbrella::InitialiseHapticsUmbrella(manager);
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    // Makes a 100 by 100 image whose anchors and pivot are all at the parent's lower left corner,
    // so x0 is its left edge. Button covers x from 0 to 100 and Picture from 200 to 300, which
    // puts the presses at 50 and 250 in their centres.
    auto element = [canvas](const char* name, float x0) {
        engine::GameObject* o = engine::GameObject::Create(name);
        auto* rt = o->AddComponent<engine::RectTransform>();
        o->transform()->SetParent(canvas->transform(), false);
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x0, 0});
        rt->SetSizeDelta({100, 100});
        o->AddComponent<engine::Image>();
        return o;
    };
    engine::GameObject* button = element("Button", 0);
    button->AddComponent<engine::Button>();
    // Has an image to hit but no Button component, so it is drawn without being a control.
    element("Picture", 200);
    const struct {
        const char* what;
        float x;
        const char* tag;
        size_t pulses;
    } cases[] = {
        {"a control", 50, "Untagged", 1},
        {"a tagged control", 50, HapticsManager::DONT_TRIGGER_HAPTIC_TAG, 0},
        {"no control", 250, "Untagged", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopHaptics::ClearPulses();
        button->SetTag(c.tag);
        engine::Input::QueueEvent({0, engine::PointerEventType::Down, {c.x, 50}, 0});
        // Press and release are handed over in separate frames, and the count is taken after both,
        // so the release must not add a pulse.
        Frame();
        engine::Input::QueueEvent({0, engine::PointerEventType::Up, {c.x, 50}, 0});
        Frame();
        EXPECT_EQ(Pulses(), c.pulses);
    }
    engine::Input::Reset();
    engine::RenderWorld::Shutdown();
    engine::ProjectSettings::ResetToDefaults();
}

}  // namespace

namespace {

// A burst whose gap is not a finite number would wait forever after its first pulse.
TEST_F(HapticsTest, ABurstWithAGapThatIsNotFiniteIsRefusedAndANegativeGapMeansNone) {
    HapticsManager* manager = Manager();
    // Negative infinity is in the list because it must be refused like the others and not treated
    // as an ordinary negative gap.
    for (float gap : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        m_log.clear();
        DesktopHaptics::ClearPulses();
        manager->TriggerBurst(3, gap);
        Frames(10);
        // The refusal comes before the first pulse, so nothing at all is sent.
        EXPECT_EQ(Pulses(), 0u) << gap;
        ASSERT_EQ(m_log.size(), 1u) << gap;
        EXPECT_THAT(m_log[0], HasSubstr("TriggerBurst"));
    }
    DesktopHaptics::ClearPulses();
    m_log.clear();
    // A finite negative gap counts as no wait: all four pulses arrive within ten frames and
    // nothing is logged.
    manager->TriggerBurst(4, -1.0f);
    Frames(10);
    EXPECT_EQ(Pulses(), 4u);
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

// A pattern from code could ask a controller for a 49-day rumble (a negative duration read as an
// unsigned one), a strength that is not a number, or millions of repeats.
TEST_F(HapticsTest, AShapeOutsideItsLimitsIsBroughtIntoThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fields are count, duration, gap and strength. The lower limits are 1, 1, 0 and 0, so {1,
    // -5, -5, NaN} becomes {1, 1, 0, 0}; the gap shares the duration's upper limit and strength
    // stops at 1. The last case lies inside the limits and must pass unchanged.
    const struct {
        DesktopHaptics::Shape asked;
        DesktopHaptics::Shape sent;
    } cases[] = {
        {{1, -5, -5, nan}, {1, 1, 0, 0}},
        {{1000000000, 2000000000, 2000000000, 7},
         {DesktopHaptics::MAX_COUNT, DesktopHaptics::MAX_DURATION_MS, DesktopHaptics::MAX_DURATION_MS, 1}},
        {{-3, 30, 70, -0.5f}, {1, 30, 70, 0}},
        {{2, 45, 90, 0.8f}, {2, 45, 90, 0.8f}},
    };
    for (const auto& c : cases) {
        DesktopHaptics::ClearPulses();
        // The shape has to be set before SendPulse, which takes just the device constant and
        // records the pulse with the shape set here.
        DesktopHaptics::SetNextShape(c.asked);
        DesktopHaptics::SendPulse(1);
        ASSERT_EQ(Pulses(), 1u);
        const DesktopHaptics::Shape& shape = DesktopHaptics::Pulses()[0].shape;
        EXPECT_EQ(shape.count, c.sent.count);
        EXPECT_EQ(shape.durationMs, c.sent.durationMs);
        EXPECT_EQ(shape.gapMs, c.sent.gapMs);
        // Exact float comparison works because a strength is either passed through untouched or
        // replaced by 0 or 1.
        EXPECT_EQ(shape.strength, c.sent.strength);
    }
}

}  // namespace
