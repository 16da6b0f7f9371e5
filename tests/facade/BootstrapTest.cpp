#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioChannel.h"
#include "audio/AudioInterface.h"
#include "audio/AudioManager.h"
#include "audio/AudioSoundList.h"
#include "core/AppDelegateLoudspeaker.h"
#include "core/CoreEvents.h"
#include "core/CoreInputInterface.h"
#include "core/DeviceSettingsManager.h"
#include "core/TSInput.h"
#include "core/TSInputController.h"
#include "core/Umbrella.h"
#include "core/UseStatsManager.h"
#include "core/debugging/Debugger.h"
#include "core/savedata/BucketUseStats.h"
#include "core/savedata/SaveDataInterface.h"
#include "core/ui/CoreUIInterface.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/PopUpInfo.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopAppBroadcast.h"
#include "engine/platform/WindowEvents.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "facade/Bootstrap.h"
#include "haptics/HapticsManager.h"

namespace {

using TSCore::Bootstrap;
using TSCore::Umbrella;
using Keys = TSCore::SaveData::BucketUseStats;

// Points at the running test's m_trace and is null otherwise, so a component that wakes outside a
// test records nothing instead of writing to a fixture that is gone.
std::vector<std::string>* s_trace = nullptr;

// The game's save-data interface stand-in: records when the store asks for the game's buckets.
class RecordingSaveDataInterface final : public TSCore::SaveData::SaveDataInterface {
public:
    void CreateProjectBuckets(TSCore::SaveData::BucketList&) override {
        if (s_trace) s_trace->push_back("CreateProjectBuckets");
        if (m_throw) throw std::runtime_error("the buckets cannot be made");
    }
    // Must be set while the framework is still switched off, because the buckets are asked for
    // during start-up.
    bool m_throw = false;
};

// A game object's component: notes when it wakes and which groups it finds.
class GameManagerProbe final : public engine::Behaviour {
public:
    // Filled in after AddComponent, which works because the object is switched off at that point
    // and Awake has not run yet.
    std::string m_label;

protected:
    void Awake() override {
        if (!s_trace) return;
        // The locator answers null for a group not yet published, so one missing group is enough
        // to change the traced text.
        const bool all = Umbrella::Core() && Umbrella::Audio() && Umbrella::Haptics() && Umbrella::Ads() &&
                         Umbrella::GDPR() && Umbrella::CrossPromotion() && Umbrella::Rating();
        s_trace->push_back(m_label + (all ? " awake with every group" : " awake without every group"));
    }
};

// Reads the touch gate through the core group each frame, after the gate copied the frame's states.
class TouchProbe final : public engine::Behaviour {
public:
    // One slot more than the five fingers MakeFramework configures: index 5 asks the gate about a
    // finger just out of range.
    bool down[6] = {};
    bool held[6] = {};
    bool up[6] = {};

protected:
    // The answers have to be copied during Update: the gate clears presses and releases late in
    // the same frame, so a test that asked after Frame() would no longer see them.
    void Update() override {
        for (int i = 0; i < 6; ++i) {
            down[i] = TSCore::TSInput::GetMouseButtonDown(i);
            held[i] = TSCore::TSInput::GetMouseButton(i);
            up[i] = TSCore::TSInput::GetMouseButtonUp(i);
        }
    }
};

// A pop-up of a class no one lists.
class OtherPopUp final : public TSCore::UI::PopUpBase {};

// The game's assets (mixer, sound list, pop-up templates), the null sound output and renderer, a
// pop-up canvas, stored settings in a folder of the test's own, the clock of the play statistics
// in the test's hand, and the errors logged.
class BootstrapTest : public enginetest::EngineTest {
protected:
    // Not reset between tests, so time carries on from wherever the previous test left it. Tests
    // therefore compare with a value saved beforehand or with a difference.
    static inline int64_t s_now = 1'700'000'000'000;
    // Static so that its address can be given to SetClock. It reads s_now on each call, so adding
    // to s_now is all a test needs to do to let time pass.
    static int64_t Now() { return s_now; }

    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 540, 960);
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        engine::RegisterEngineTypes();
        // The sound list and the pop-up template that MakeFramework loads are made of types
        // registered here, so this has to come before any loading.
        engine::TypeRegistry::Register<TSAudio::AudioSoundList>();
        engine::TypeRegistry::Register<TSAudio::AudioChannel>();
        engine::TypeRegistry::Register<TSAudio::AudioInterface>();
        engine::TypeRegistry::Register<TSHaptics::HapticsManager>();
        engine::TypeRegistry::Register<TSCore::UI::PopUpInfo>();
        engine::TypeRegistry::Register<TSCore::UI::CoreUIInterface>();
        engine::TypeRegistry::Register<TSCore::AppDelegateLoudspeaker>();
        engine::TypeRegistry::Register<TSCore::DeviceSettingsManager>();
        engine::TypeRegistry::Register<TSCore::TSInputController>();
        engine::TypeRegistry::Register<TSCore::CoreInputInterface>();
        engine::TypeRegistry::Register<Bootstrap>();
        engine::AudioListener::Reset();
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so the
        // clean-up below must also cope with a half-finished set-up.
        ASSERT_TRUE(engine::AudioSystem::Start(engine::AudioOutput::Null));
        // Several tests provoke errors on purpose. They are kept off the console and collected
        // through m_listener instead, where the tests can count them.
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
        Umbrella::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        // Set before any framework starts, so that the session's starting time already comes from
        // s_now.
        TSCore::UseStatsManager::SetClock(&Now);
        // The process id and the test's name keep runs in parallel apart, each with its own
        // settings and log files.
        m_dir = std::filesystem::temp_directory_path() /
                ("tessel-boot-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Settings left in a folder of the same name by a run that ended early would otherwise be
        // read as this player's earlier sessions.
        std::filesystem::remove_all(m_dir);
        engine::StoredSettings::Open(m_dir);
        engine::Input::Install();
        engine::Input::Reset();
        s_trace = &m_trace;
    }
    void TearDown() override {
        // Cleared first: objects are destroyed further down, and none of them may add to the trace
        // while the fixture is being taken apart.
        s_trace = nullptr;
        engine::Input::Reset();
        // StartupStepDone is static and the listener captures this fixture, so leaving it
        // subscribed would let a later test's start-up call into a destroyed object. It runs for
        // each test, though only two of them subscribe.
        Bootstrap::StartupStepDone.Unsubscribe(m_stepListener);
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        engine::platform::DesktopAppBroadcast::Uninstall();
        EngineTest::TearDown();
        engine::AudioSystem::Shutdown();
        engine::AudioListener::Reset();
        engine::Resources::UnloadAll();
        engine::RenderWorld::Shutdown();
        engine::Screen::Reset();
        Umbrella::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        TSCore::UseStatsManager::SetClock(nullptr);
        // The store is closed before its folder is deleted from under it.
        engine::StoredSettings::Close();
        std::filesystem::remove_all(m_dir);
        engine::Application::ResetForTests();
    }

    // The first scene's framework object, authored switched off as a scene file holds it until it
    // loads: the configuration components, then Bootstrap. Switch it on to start.
    engine::GameObject* MakeFramework(bool withInput = true) {
        engine::GameObject* object = engine::GameObject::Create("Framework");
        // Switched off before the first component is added. Otherwise Bootstrap could wake on
        // being added, before the interfaces below are assigned to it.
        object->SetActive(false);
        // This member and m_bootstrap are overwritten by each call, so a test that builds a second
        // framework has to keep its own pointer to the first Bootstrap.
        m_saveDataInterface = object->AddComponent<RecordingSaveDataInterface>();
        auto* audio = object->AddComponent<TSAudio::AudioInterface>();
        audio->SetAudioMixer(engine::Resources::Load<engine::AudioMixer>("Audio/GameMixer"));
        audio->SetAudioSoundList(engine::Resources::Load<TSAudio::AudioSoundList>("Audio/AudioSoundList"));
        auto* coreUI = object->AddComponent<TSCore::UI::CoreUIInterface>();
        coreUI->m_infoPopUpTemplate = engine::Resources::Load<engine::GameObject>("Prefabs/Popups/PopUpInfo");
        engine::GameObject* canvas = engine::GameObject::Create("PopupCanvas");
        canvas->AddComponent<engine::RectTransform>();
        coreUI->m_canvas = canvas->AddComponent<engine::Canvas>();
        // As a child of the framework object, the canvas is off until start-up and is then kept
        // across scene loads together with its parent.
        canvas->transform()->SetParent(object->transform(), false);
        m_bootstrap = object->AddComponent<Bootstrap>();
        m_bootstrap->m_saveDataInterface = m_saveDataInterface;
        m_bootstrap->m_audioInterface = audio;
        m_bootstrap->m_coreUIInterface = coreUI;
        if (withInput) {
            auto* input = object->AddComponent<TSCore::CoreInputInterface>();
            // Allows the finger indices 0 to 4.
            input->m_maxFingerCount = 5;
            auto* listed = engine::Resources::Load<engine::GameObject>("Prefabs/Popups/PopUpInfo");
            // What is listed is the template's component, but it stands for its class: an open
            // PopUpInfo blocks touch, while OtherPopUp, which is not listed, does not.
            input->m_popUpsToStopInput.emplace_back(listed->GetComponent<TSCore::UI::PopUpInfo>());
            m_bootstrap->m_inputInterface = input;
        }
        // Returned while still switched off, so the caller can change fields or subscribe first.
        // Nothing has started yet.
        return object;
    }
    // A game object authored switched off, listed in the execution order.
    engine::GameObject* MakeGameObject(const std::string& label) {
        engine::GameObject* object = engine::GameObject::Create(label);
        // Left off for Bootstrap to switch on. The probe's trace line therefore marks the moment
        // its turn in the execution order came.
        object->SetActive(false);
        object->AddComponent<GameManagerProbe>()->m_label = label;
        return object;
    }
    void Start(engine::GameObject* framework) {
        // All start-up steps run inside this call. The assertion after it only leaves this helper
        // on failure, and the calling test carries on.
        framework->SetActive(true);
        ASSERT_EQ(Bootstrap::Instance(), m_bootstrap);
    }
    void Finger(engine::PointerEventType type, int finger) {
        engine::PointerEvent e;
        e.type = type;
        e.pointerId = finger;
        e.position = engine::Vector2(100, 100);
        // Only queued: the gate and the engine's input see it at the next Frame(). Every finger
        // uses the same position, since the tests tell them apart by index alone.
        engine::Input::QueueEvent(e);
    }
    int CountErrorsContaining(const std::string& text) const {
        int n = 0;
        for (const auto& line : m_errors)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    int RootsNamed(const std::string& name) const {
        int n = 0;
        for (engine::Scene* scene : engine::SceneManager::AllLoadedScenes())
            for (engine::GameObject* root : scene->GetRootGameObjects())
                if (root->name == name && !root->IsDestroyRequested()) ++n;
        return n;
    }

    // The log core starts afresh in this test's folder, with a full folder where the previous log
    // goes, so keeping the last log aside fails; a folder or a pipe as the last log leaves nothing
    // to open either. The last log as a file is readable by all, as an older build left it.
    enum class LastLog { File, Folder, Pipe };
    void StartWithUnrotatableLog(LastLog last) {
        using TSCore::Debugger;
        // The log core is static and may have been used already in this process, so it is reset
        // before its paths are asked for again under this test's folder.
        Debugger::ResetForTests();
        engine::Application::SetPersistentDataPath(m_dir);
        std::filesystem::create_directories(Debugger::PreviousLogFilePath());
        // The file inside keeps the folder from being empty, so it can be neither overwritten by
        // the old log nor cleared away with a plain remove.
        std::ofstream(Debugger::PreviousLogFilePath() / "keep") << "x";
        if (last == LastLog::Folder) {
            std::filesystem::create_directories(Debugger::LogFilePath());
            std::ofstream(Debugger::LogFilePath() / "keep") << "x";
        } else if (last == LastLog::Pipe) {
            // Nothing ever opens the other end of this pipe, so a blocking open for writing would
            // hang the test instead of failing it.
            ASSERT_EQ(::mkfifo(Debugger::LogFilePath().c_str(), 0644), 0);
        } else {
            // This text is the marker that later shows whether the old content survived. The wider
            // permissions set next give the test something to see tightened.
            std::ofstream(Debugger::LogFilePath()) << "last run\n";
            std::filesystem::permissions(Debugger::LogFilePath(), std::filesystem::perms(0644));
        }
        Start(MakeFramework());
    }

    std::filesystem::path m_dir;
    Bootstrap* m_bootstrap = nullptr;
    RecordingSaveDataInterface* m_saveDataInterface = nullptr;
    std::vector<std::string> m_trace;
    std::vector<std::string> m_errors;
    // Keeps errors alone: warnings and plain messages are dropped, so an empty list means that no
    // error was logged.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) m_errors.push_back(message);
        }};
    // Called as each step finishes. The letters are added in the order the groups are published,
    // so the bracket grows by one letter at its right end: after Ads it reads "Ads [CGA]".
    engine::Delegate<void(const std::string&)> m_stepListener{[this](const std::string& step) {
        // Which groups the locator answers when the step is done.
        std::string groups;
        if (Umbrella::Core()) groups += "C";
        if (Umbrella::GDPR()) groups += "G";
        if (Umbrella::Ads()) groups += "A";
        if (Umbrella::CrossPromotion()) groups += "X";
        if (Umbrella::Rating()) groups += "R";
        if (Umbrella::Audio()) groups += "U";
        if (Umbrella::Haptics()) groups += "H";
        m_trace.push_back(step + " [" + groups + "]");
    }};
};

TEST_F(BootstrapTest, ServicesComeUpInTheFixedOrderAndTheGameObjectsLast) {
    // Has to come before Start, since the steps are over by the time that call returns.
    Bootstrap::StartupStepDone.Subscribe(m_stepListener);
    engine::GameObject* framework = MakeFramework();
    // Listed second-then-first: the list's order counts, not the hierarchy's.
    engine::GameObject* second = MakeGameObject("Second");
    engine::GameObject* first = MakeGameObject("First");
    m_bootstrap->m_sceneExecutionOrder = {first, second};
    Start(framework);

    // The brackets stay empty up to CoreUmbrella, so no step before it can rely on the locator.
    // Work done inside a step comes before that step's own line: the buckets before SaveData, and
    // both game objects before SceneExecutionOrder.
    const std::vector<std::string> expected = {
        "Logging []",
        "CreateProjectBuckets",
        "SaveData []",
        "AppDelegateLoudspeaker []",
        "DeviceSettings []",
        "CoreUI []",
        "TouchGate []",
        "Network []",
        "LocalPushNotification []",
        "CoreUmbrella [C]",
        "LocalPushNotificationInitialise [C]",
        "GDPR [CG]",
        "Ads [CGA]",
        "CrossPromotion [CGAX]",
        "Rating [CGAXR]",
        "Audio [CGAXRU]",
        "Haptics [CGAXRUH]",
        "First awake with every group",
        "Second awake with every group",
        "SceneExecutionOrder [CGAXRUH]",
    };
    EXPECT_EQ(m_trace, expected);
    EXPECT_TRUE(m_bootstrap->Started());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();

    // The core group hands out what start-up built; the services' own objects are kept across loads.
    TSCore::CoreAccess* core = Umbrella::Core();
    // The same pointers must come from both sides: the locator hands out the objects Bootstrap
    // owns, not a second set of managers.
    EXPECT_EQ(core->GetSaveDataManager(), m_bootstrap->GetSaveDataManager());
    EXPECT_EQ(core->GetUseStats(), m_bootstrap->GetUseStatsManager());
    EXPECT_EQ(core->GetInputController(), m_bootstrap->GetInputController());
    EXPECT_EQ(core->GetDeviceSettingsManager(), m_bootstrap->GetDeviceSettingsManager());
    EXPECT_EQ(Umbrella::Audio()->GetAudioManager(), m_bootstrap->GetAudioManager());
    EXPECT_EQ(m_bootstrap->GetAudioManager()->ChannelCount(), 5);
    engine::Scene* persistent = engine::SceneManager::PersistentScene();
    for (const char* name :
         {"Framework", "AppDelegateLoudspeaker", "DeviceSettingsManager", "TSInputController", "Haptics"}) {
        bool found = false;
        for (engine::GameObject* root : persistent->GetRootGameObjects()) found = found || root->name == name;
        // A root of the persistent scene survives a scene change; the same object found in an
        // ordinary scene would go with it.
        EXPECT_TRUE(found) << name << " is not kept across loads";
    }
}

TEST_F(BootstrapTest, ASecondBootstrapDestroysItselfAndBuildsNothing) {
    Start(MakeFramework());
    TSCore::CoreAccess* core = Umbrella::Core();
    TSAudio::AudioManager* audio = m_bootstrap->GetAudioManager();
    Bootstrap* firstBootstrap = m_bootstrap;
    // The first start-up has already traced its bucket call, which would hide whether the second
    // one does anything.
    m_trace.clear();

    Bootstrap::StartupStepDone.Subscribe(m_stepListener);
    // From here on m_bootstrap is the second one, which is why the first was saved above and why
    // the execution order below belongs to the newcomer.
    engine::GameObject* again = MakeFramework();
    again->name = "Framework again";
    engine::GameObject* game = MakeGameObject("Game");
    m_bootstrap->m_sceneExecutionOrder = {game};
    // Start() is not used because it asserts that the new Bootstrap becomes the instance, which is
    // just what must not happen here.
    again->SetActive(true);
    // Lets the requested destruction take effect before the roots are counted.
    Frame();

    EXPECT_EQ(Bootstrap::Instance(), firstBootstrap);
    EXPECT_TRUE(m_trace.empty()) << m_trace.front();  // no step ran, the game object stayed off
    EXPECT_FALSE(game->activeSelf());
    EXPECT_EQ(RootsNamed("Framework again"), 0);
    // The locator must still hand out the first core group and audio manager. A second start-up,
    // or a clean-up by the duplicate as it goes, would change or clear them.
    EXPECT_EQ(Umbrella::Core(), core);
    EXPECT_EQ(Umbrella::Audio()->GetAudioManager(), audio);
    for (const char* name :
         {"AppDelegateLoudspeaker", "DeviceSettingsManager", "TSInputController", "Haptics"})
        EXPECT_EQ(RootsNamed(name), 1) << name;
    // The first one still relays: a pause saves.
    engine::Application::SetPaused(true);
    EXPECT_TRUE(engine::StoredSettings::HasKey(Keys::BUCKET_KEY));
}

TEST_F(BootstrapTest, AStepThatFailsIsLoggedByNameAndStartUpGoesOn) {
    engine::GameObject* framework = MakeFramework();
    m_saveDataInterface->m_throw = true;
    Start(framework);
    // Exactly one error: the steps after the failed one must manage without complaints of their
    // own. Being an assertion, it also guards the indexing that follows.
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("start-up step SaveData failed (the buckets cannot be made)"),
              std::string::npos)
        << m_errors[0];
    EXPECT_TRUE(m_bootstrap->Started());
    // These groups are published after the SaveData step, so finding them proves that the sequence
    // went on to its end.
    EXPECT_NE(Umbrella::Core(), nullptr);
    EXPECT_NE(Umbrella::Audio(), nullptr);
    EXPECT_NE(Umbrella::Haptics(), nullptr);
}

// The start-up error says where this run's log really goes: into the old file when only keeping
// it aside failed, to the console only when no file could be opened.
TEST_F(BootstrapTest, ALogThatCannotBeKeptAsideIsAppendedToAndStartUpSaysSo) {
    StartWithUnrotatableLog(LastLog::File);
    const std::string path = TSCore::Debugger::LogFilePath().string();
    // The mask keeps the permission bits only. The helper left the file at 0644 and it must now be
    // exactly 0600, not merely narrower.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "the old file is private from now on";
    EXPECT_EQ(CountErrorsContaining("start-up step Logging: the last run's log could not be kept aside; this "
                                    "run's log is appended to it, in " +
                                    path),
              1);
    // The two messages exclude each other: a log that is appended to a file must not also be
    // announced as going to the console only.
    EXPECT_EQ(CountErrorsContaining("console only"), 0);
    EXPECT_TRUE(TSCore::Debugger::IsFileOpen());
    // The flush brings the line to disk before the file is read back through a separate stream.
    TSCore::Debugger::Error("this run");
    TSCore::Debugger::Flush();
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // A search backwards from position 0 can match only at the very start, so this means "begins
    // with". The old run's text must still be first, with the new line somewhere after it.
    EXPECT_EQ(text.rfind("last run\n", 0), 0u) << text;
    EXPECT_NE(text.find("this run"), std::string::npos) << text;
    // The fixture's TearDown does not touch the log core, so the open file is let go here, before
    // its folder is removed.
    TSCore::Debugger::ResetForTests();
}

TEST_F(BootstrapTest, ALogFileThatCannotBeOpenedLeavesTheConsoleAndStartUpSaysSo) {
    // Neither way is open here: the old log cannot be moved aside, and a folder cannot be appended
    // to as a file.
    StartWithUnrotatableLog(LastLog::Folder);
    EXPECT_EQ(CountErrorsContaining("start-up step Logging: the log file could not be started; the log goes "
                                    "to the console only"),
              1);
    EXPECT_EQ(CountErrorsContaining("appended"), 0);
    EXPECT_FALSE(TSCore::Debugger::IsFileOpen());
    TSCore::Debugger::ResetForTests();
}

// Opening a pipe for writing waits for a reader: start-up must not wait with it.
TEST_F(BootstrapTest, APipeInTheLogsPlaceIsNotWrittenAndStartUpGoesOn) {
    StartWithUnrotatableLog(LastLog::Pipe);
    // Two messages are expected for one cause, the reason the log's place was refused and the
    // start-up step's note of where the log now goes.
    EXPECT_EQ(CountErrorsContaining("is not a regular file"), 1);
    EXPECT_EQ(CountErrorsContaining("the log goes to the console only"), 1);
    EXPECT_FALSE(TSCore::Debugger::IsFileOpen());
    TSCore::Debugger::ResetForTests();
}

TEST_F(BootstrapTest, WithoutAnInputInterfaceThereIsNoTouchGateAndTouchAnswersFalse) {
    // The probe asks TSInput on every frame although no gate exists, so the static calls have to
    // answer false without one.
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<TouchProbe>();
    Start(MakeFramework(/*withInput=*/false));
    EXPECT_EQ(Umbrella::Core()->GetInputController(), nullptr);
    EXPECT_EQ(RootsNamed("TSInputController"), 0);
    Finger(engine::PointerEventType::Down, 0);
    Frame();
    // The engine itself has the finger down, so the false answers below come from the absent gate
    // and not from an event that got lost.
    EXPECT_TRUE(engine::Input::GetFinger(0));
    EXPECT_FALSE(probe->down[0]);
    EXPECT_FALSE(Umbrella::Core()->GetMouseButtonDown(0));
    EXPECT_FALSE(Umbrella::Core()->GetMouseButton(0));
}

TEST_F(BootstrapTest, TheTouchGateAnswersPerFingerWithinTheConfiguredCount) {
    Start(MakeFramework());
    // Created after the gate, so its Update runs after the gate copied the frame.
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<TouchProbe>();
    Finger(engine::PointerEventType::Down, 0);
    // Finger 4 is the highest index allowed, and it is pressed without fingers 1 to 3, so a gate
    // that only counted touches would answer wrongly.
    Finger(engine::PointerEventType::Down, 4);
    Frame();
    EXPECT_TRUE(probe->down[0]);
    EXPECT_TRUE(probe->down[4]);
    EXPECT_TRUE(probe->held[4]);
    EXPECT_FALSE(probe->down[1]);
    // Index 5 is past five fingers: false, and no error.
    EXPECT_FALSE(probe->down[5]);
    // One past the upper end and one below zero, asked through the core group this time. The error
    // check at the end of the test covers these calls too.
    EXPECT_FALSE(Umbrella::Core()->GetMouseButtonDown(5));
    EXPECT_FALSE(Umbrella::Core()->GetMouseButton(-1));
    // The late step cleared this frame's presses; holding stays.
    EXPECT_FALSE(Umbrella::Core()->GetMouseButtonDown(0));
    EXPECT_TRUE(Umbrella::Core()->GetMouseButton(0));
    Finger(engine::PointerEventType::Up, 0);
    Frame();
    // The release shows for this one frame only, and the frame after it must report finger 0 as
    // neither held nor released. Finger 4 stays down throughout.
    EXPECT_TRUE(probe->up[0]);
    EXPECT_TRUE(probe->held[4]);
    Frame();
    EXPECT_FALSE(probe->held[0]);
    EXPECT_FALSE(probe->up[0]);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(BootstrapTest, AListedPopUpBlocksEveryTouchQueryUntilItCloses) {
    Start(MakeFramework());
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<TouchProbe>();
    Finger(engine::PointerEventType::Down, 0);
    Frame();
    // The starting point for the rest: finger 0 is down and is not lifted again in this test, so
    // each later change in its answer is due to a pop-up.
    ASSERT_TRUE(probe->held[0]);

    // A pop-up of another class does not block.
    engine::GameObject* otherModel = engine::GameObject::Create("Other");
    otherModel->AddComponent<engine::RectTransform>();
    otherModel->AddComponent<OtherPopUp>();
    auto* other = TSCore::UI::PopUpBase::InitialisePopup<OtherPopUp>(otherModel);
    ASSERT_NE(other, nullptr);
    Frame();
    EXPECT_TRUE(probe->held[0]);

    // Made from the template given to CoreUIInterface, so its class is the one on the input
    // interface's list.
    TSCore::UI::PopUpInfo* info = Umbrella::Core()->ShowPopUpInfo(nullptr);
    ASSERT_NE(info, nullptr);
    // Finger 1 is pressed and released entirely while the pop-up is open, so neither its press nor
    // its release may come through.
    Finger(engine::PointerEventType::Down, 1);
    Frame();
    EXPECT_FALSE(probe->held[0]);
    EXPECT_FALSE(probe->down[1]);
    EXPECT_FALSE(probe->held[1]);
    EXPECT_FALSE(Umbrella::Core()->GetMouseButton(0));
    Finger(engine::PointerEventType::Up, 1);
    Frame();
    EXPECT_FALSE(probe->up[1]);

    info->Close();
    Frame();  // destroyed at the end of the frame it closed in
    Frame();
    // Held again without a new press: blocking hides the state of a finger but does not forget it.
    EXPECT_TRUE(probe->held[0]);
    EXPECT_TRUE(Umbrella::Core()->GetMouseButton(0));
}

TEST_F(BootstrapTest, APopUpsClosePlaysButtonNegativeOnTheEffectsChannel) {
    Start(MakeFramework());
    TSAudio::AudioManager* audio = m_bootstrap->GetAudioManager();
    const engine::AudioClip* negative = audio->AudioSoundList()->ButtonNegative.audioClip.Get();
    // Without this the comparison after the close could succeed on two null clips.
    ASSERT_NE(negative, nullptr);
    TSCore::UI::PopUpInfo* info = Umbrella::Core()->ShowPopUpInfo(nullptr);
    ASSERT_NE(info, nullptr);
    // Shows that the channel did not hold this clip beforehand, so finding it afterwards is the
    // work of Close().
    EXPECT_NE(audio->GetAudioSourceForChannel(TSAudio::AudioManager::CHANNEL_SFX)->clip(), negative);
    info->Close();
    engine::AudioSource* sfx = audio->GetAudioSourceForChannel(TSAudio::AudioManager::CHANNEL_SFX);
    EXPECT_EQ(sfx->clip(), negative);
    EXPECT_TRUE(sfx->isPlaying());
    // The sound must go to the effects channel alone and not start the music source.
    EXPECT_FALSE(audio->GetAudioSourceForChannel(TSAudio::AudioManager::CHANNEL_MUSIC)->isPlaying());
}

TEST_F(BootstrapTest, PauseAndQuitRelayAroundTheSaveAndRecordTheSession) {
    Start(MakeFramework());
    TSCore::CoreAccess* core = Umbrella::Core();
    // Seen by each listener: whether the play count written just before had reached stored settings.
    std::vector<std::string> seen;
    std::string before;
    // Compares the stored text with the copy last taken in before. The copy is refreshed ahead of
    // each event, so "saved" means that a save happened between that copy and the listener's call.
    auto changed = [&before] { return engine::StoredSettings::GetString(Keys::BUCKET_KEY, "") != before; };
    engine::Delegate<void(bool)> high{[&](bool pause) {
        seen.push_back(std::string("high ") + (pause ? "pause" : "resume") +
                       (changed() ? " saved" : " unsaved"));
    }};
    engine::Delegate<void(bool)> low{[&](bool pause) {
        seen.push_back(std::string("low ") + (pause ? "pause" : "resume") +
                       (changed() ? " saved" : " unsaved"));
    }};
    engine::Delegate<void()> highQuit{
        [&] { seen.push_back(changed() ? "high quit saved" : "high quit unsaved"); }};
    engine::Delegate<void()> lowQuit{
        [&] { seen.push_back(changed() ? "low quit saved" : "low quit unsaved"); }};
    TSCore::CoreEvents::highPriorityOnApplicationPause.Subscribe(high);
    TSCore::CoreEvents::lowPriorityOnApplicationPause.Subscribe(low);
    TSCore::CoreEvents::highPriorityOnApplicationQuit.Subscribe(highQuit);
    TSCore::CoreEvents::lowPriorityOnApplicationQuit.Subscribe(lowQuit);

    // The clock has not moved since Start, so this is also the time the session began.
    const int64_t started = s_now;
    core->GetUseStats()->RecordANewPlay();
    // Copied after the play is recorded, so only the save made by the pause itself can count as a
    // change.
    before = engine::StoredSettings::GetString(Keys::BUCKET_KEY, "");
    s_now += 90'000;
    engine::Application::SetPaused(true);
    // The session ran from started for 90,000, so its end is started + 90,000 and the accumulated
    // time is the difference alone.
    EXPECT_EQ(core->GetLong(Keys::SESSION_FINISHED_TIME_STAMP), started + 90'000);
    EXPECT_EQ(core->GetLong(Keys::ACCUMULATIVE_SESSION_TIME), 90'000);
    // The pause has to reach the disk, not just the store in memory, because an app in the
    // background may be ended without a quit.
    EXPECT_TRUE(std::filesystem::exists(m_dir / "stored_settings.json"));

    before = engine::StoredSettings::GetString(Keys::BUCKET_KEY, "");
    s_now += 3'600'000;  // time spent in the background is no session time
    engine::Application::SetPaused(false);
    // Start-up, one pause and one resume together still make a single session.
    EXPECT_EQ(core->GetInt(Keys::SESSION_COUNT), 1);
    EXPECT_EQ(core->GetInt(Keys::SESSION_COUNT_THIS_VERSION), 1);

    s_now += 5'000;
    before = engine::StoredSettings::GetString(Keys::BUCKET_KEY, "");
    EXPECT_TRUE(engine::Application::RunQuit());
    // 90,000 before the pause plus 5,000 after the resume. The 3,600,000 in between is left out,
    // although the finishing time below does include it.
    EXPECT_EQ(core->GetLong(Keys::ACCUMULATIVE_SESSION_TIME), 95'000);
    EXPECT_EQ(core->GetLong(Keys::SESSION_FINISHED_TIME_STAMP), s_now);

    // On pause and quit the save falls between the two groups of listeners: the high ones can
    // still change data that will be saved, the low ones find it written. A resume saves nothing,
    // so both see the old text.
    const std::vector<std::string> expected = {"high pause unsaved",  "low pause saved",
                                               "high resume unsaved", "low resume unsaved",
                                               "high quit unsaved",   "low quit saved"};
    EXPECT_EQ(seen, expected);
    // The events are static and these delegates capture local variables by reference, so they must
    // be gone before the function returns.
    TSCore::CoreEvents::highPriorityOnApplicationPause.Unsubscribe(high);
    TSCore::CoreEvents::lowPriorityOnApplicationPause.Unsubscribe(low);
    TSCore::CoreEvents::highPriorityOnApplicationQuit.Unsubscribe(highQuit);
    TSCore::CoreEvents::lowPriorityOnApplicationQuit.Unsubscribe(lowQuit);
}

TEST_F(BootstrapTest, QuittingWhilePausedCountsTheSessionOnce) {
    Start(MakeFramework());
    TSCore::CoreAccess* core = Umbrella::Core();
    s_now += 10'000;
    engine::Application::SetPaused(true);
    s_now += 60'000;  // then the window is closed while minimised
    engine::Application::RunQuit();
    // The pause has already closed the session at 10,000. A result of 20,000 would mean it was
    // added twice, 70,000 that the time spent minimised was counted.
    EXPECT_EQ(core->GetLong(Keys::ACCUMULATIVE_SESSION_TIME), 10'000);
}

TEST_F(BootstrapTest, ALowMemoryEventFromTheWindowLayerUnloadsUnreferencedAssets) {
    // Links window events to the application's broadcasts, which is how the event handled below
    // reaches the running services. TearDown uninstalls it again.
    engine::platform::DesktopAppBroadcast::Install();
    Start(MakeFramework());
    int warnings = 0;
    engine::Delegate<void()> counter{[&warnings] { ++warnings; }};
    TSCore::AppDelegateLoudspeaker::ReceivedMemoryWarning.Subscribe(counter);
    // The returned pointer is not kept, so nothing refers to the material although it is loaded.
    // The next check makes sure it was there before the warning.
    ASSERT_NE(engine::Resources::Load<engine::Material>("Materials/GlassBlue"), nullptr);
    ASSERT_TRUE(engine::Resources::IsLoaded("Materials/GlassBlue"));

    SDL_Event event{};
    event.type = SDL_APP_LOWMEMORY;
    // Handled directly and in full before the call returns, so the results can be checked without
    // running a frame.
    engine::WindowEvents::Handle(event);

    // The warning must be passed on exactly once for one event.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(engine::Resources::IsLoaded("Materials/GlassBlue"));
    // What the running services use stays.
    EXPECT_TRUE(engine::Resources::IsLoaded("Audio/AudioSoundList"));
    EXPECT_TRUE(engine::Resources::IsLoaded("Audio/GameMixer"));
    // The counter refers to a local variable, while the event it listens to is static and outlives
    // this test.
    TSCore::AppDelegateLoudspeaker::ReceivedMemoryWarning.Unsubscribe(counter);
}

}  // namespace
