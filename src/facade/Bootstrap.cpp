/*
 * Brings the game's framework services up in a fixed order when the first scene's component
 * awakes, and ties them to the application's pause, quit and destruction. Start-up runs as named
 * steps, each shielded from the others' exceptions, so a failed service is logged and the next
 * step still runs. The core services are made first and handed to the Umbrella locator as raw
 * pointers, then audio and haptics join it, and the scene's listed objects are switched on last.
 * One live instance holds the role: a later copy destroys its own object, and the pause, quit and
 * destroy handlers ignore calls on a copy.
 */
#include "facade/Bootstrap.h"

#include <exception>

#include <fmt/format.h>

#include "audio/AudioInterface.h"
#include "audio/AudioManager.h"
#include "audio/AudioSoundList.h"
#include "core/AppDelegateLoudspeaker.h"
#include "core/CoreEvents.h"
#include "core/CoreInputInterface.h"
#include "core/DeviceSettingsManager.h"
#include "core/LocalPushNotification.h"
#include "core/NetworkSettingsManager.h"
#include "core/TSInputController.h"
#include "core/Umbrella.h"
#include "core/UseStatsManager.h"
#include "core/debugging/Debugger.h"
#include "core/debugging/SharedSystems.h"
#include "core/savedata/SaveDataInterface.h"
#include "core/savedata/SaveDataManager.h"
#include "core/ui/CoreUI.h"
#include "core/ui/CoreUIInterface.h"
#include "core/ui/PopUpBase.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/content/Resources.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "haptics/HapticsManager.h"

namespace TSCore {

// Raised with the step's name after each start-up step, whether it succeeded or failed.
engine::Event<void(const std::string&)> Bootstrap::StartupStepDone;

namespace {
// Pop-ups close with the sound list's ButtonNegative on the sound-effects channel.
void PlayPopUpCloseSound() {
    // The audio service is looked up at each call, not captured, so a pop-up closing while there
    // is no audio service or sound list is simply silent.
    AudioAccess* audio = Umbrella::Audio();
    if (!audio) return;
    TSAudio::AudioSoundList* list = audio->AudioSoundList();
    if (!list) return;
    audio->PlaySFX(list->ButtonNegative, 0, true, false, nullptr, AudioAccess::CHANNEL_SFX, 1.0f);
}
}  // namespace

// Constructor and destructor are defined here, where the services' headers are included:
// destroying a unique_ptr member needs the complete type.
Bootstrap::Bootstrap() = default;
Bootstrap::~Bootstrap() = default;

void Bootstrap::Describe(engine::TypeBuilder<Bootstrap>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_coreUIInterface", &Bootstrap::m_coreUIInterface);
    type.Field("m_inputInterface", &Bootstrap::m_inputInterface);
    type.Field("m_serverInterface", &Bootstrap::m_serverInterface);
    type.Field("m_saveDataInterface", &Bootstrap::m_saveDataInterface);
    type.Field("m_adsInterface", &Bootstrap::m_adsInterface);
    type.Field("m_audioInterface", &Bootstrap::m_audioInterface);
    type.Field("m_gdprInterface", &Bootstrap::m_gdprInterface);
    type.Field("m_gameSettingsInterface", &Bootstrap::m_gameSettingsInterface);
    type.Field("m_ratingInterface", &Bootstrap::m_ratingInterface);
    type.Field("m_crossPromotionInterface", &Bootstrap::m_crossPromotionInterface);
    type.Field("m_sceneExecutionOrder", &Bootstrap::m_sceneExecutionOrder);
}

// StartAudio calls the stored source once, so it has to be set before the component awakes. With
// no source, or one that returns null, the audio manager is given no runner.
void Bootstrap::SetRoutineRunnerSource(RoutineRunnerSource source) {
    s_routineRunnerSource = std::move(source);
}

// A false result from Init does not stop the start: IsFileOpen then tells which of the two
// messages applies, log appended to the old file or console only.
void Bootstrap::InitialiseLogCore() {
    // The log core lives as long as the process; a first scene loaded again keeps the running one.
    if (Debugger::initialised()) return;
    if (Debugger::Init(SharedSystems::Names())) return;
    // The log core fails the start both when the last run's log could not be kept aside (this run
    // then appends to it) and when no file could be opened at all.
    if (Debugger::IsFileOpen())
        LogStartupError(fmt::format(
            "Bootstrap: start-up step Logging: the last run's log could not be kept aside; this run's "
            "log is appended to it, in {}",
            Debugger::LogFilePath().string()));
    else
        LogStartupError(
            "Bootstrap: start-up step Logging: the log file could not be started; the log "
            "goes to the console only");
}

void Bootstrap::LogStartupError(const std::string& message) {
    engine::Debug::LogError(message);
}

void Bootstrap::FlushLog() {
    Debugger::Flush();
}

void Bootstrap::Awake() {
    if (s_instance) {
        // The first scene was loaded again: the running services stay as they are.
        engine::Object::Destroy(gameObject());
        return;
    }
    // Set before the steps run, so a second copy that awakes during start-up already finds the
    // role taken.
    s_instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
    RunStartup();
}

// Runs one step and keeps its exceptions from reaching the caller. If the Haptics body throws, for
// example, the error names Haptics, StartupStepDone is raised with "Haptics", and
// SceneExecutionOrder runs next. What the body had assigned before throwing stays assigned.
template <class F>
void Bootstrap::Step(const char* name, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        LogStartupError(
            fmt::format("Bootstrap: start-up step {} failed ({}); going on without it", name, e.what()));
    } catch (...) {
        LogStartupError(fmt::format("Bootstrap: start-up step {} failed; going on without it", name));
    }
    // Subscribers are called outside the try block, so an exception of theirs is not caught here.
    StartupStepDone.Raise(name);
}

void Bootstrap::RunStartup() {
    Step("Logging", [] { InitialiseLogCore(); });
    // Not wrapped in a Step of its own, because it consists of steps that each report themselves.
    CoreStep();
    Step("LocalPushNotificationInitialise", [this] {
        if (m_localPushNotification) m_localPushNotification->Initialise();
    });
    Step("GDPR", [] { Umbrella::InitialiseGDPRUmbrella(); });
    Step("Ads", [] { Umbrella::InitialiseAdsUmbrella(); });
    Step("CrossPromotion", [] { Umbrella::InitialiseCrossPromotionUmbrella(); });
    Step("Rating", [] { Umbrella::InitialiseRatingUmbrella(); });
    Step("Audio", [this] { StartAudio(); });
    Step("Haptics", [this] { StartHaptics(); });
    // Comes last so that code woken by these objects finds the services already registered in the
    // locator.
    Step("SceneExecutionOrder", [this] { SwitchOnSceneObjects(); });
    // Means that every step has been run, not that every step succeeded.
    m_started = true;
}

// The new object becomes a sibling of this component's object, or stays at the root when that
// object has no parent.
engine::GameObject* Bootstrap::MakeServiceObject(const char* name) {
    engine::GameObject* object = engine::GameObject::Create(name);
    if (engine::Transform* parent = gameObject()->transform()->parent())
        object->transform()->SetParent(parent, false);
    engine::Object::DontDestroyOnLoad(object);
    return object;
}

// Creates the core services in dependency order. A missing save-data or core UI interface is
// logged rather than thrown, so the step goes on and passes null to Initialise.
void Bootstrap::CoreStep() {
    Step("SaveData", [this] {
        m_saveDataManager = std::make_unique<SaveData::SaveDataManager>();
        SaveData::SaveDataInterface* saveDataInterface = m_saveDataInterface.Get();
        if (!saveDataInterface)
            LogStartupError(
                "Bootstrap: start-up step SaveData: no save-data interface is set; only the framework's "
                "own buckets are kept");
        m_saveDataManager->Initialise(saveDataInterface);
        // The statistics are handed the save-data manager, so they start after it has been
        // initialised.
        m_useStatsManager = std::make_unique<UseStatsManager>();
        m_useStatsManager->Initialise(m_saveDataManager.get());
    });
    Step("AppDelegateLoudspeaker", [this] {
        engine::GameObject* object = engine::GameObject::Create(AppDelegateLoudspeaker::OBJECT_NAME);
        engine::Object::DontDestroyOnLoad(object);
        m_appDelegateLoudspeaker = object->AddComponent<AppDelegateLoudspeaker>();
        m_appDelegateLoudspeaker->SetReadyForMessages();
        AppDelegateLoudspeaker::ReceivedMemoryWarning.Subscribe(
            BIND(this, AppDelegateLoudspeaker_ReceivedMemoryWarning));
        // Set only after Subscribe has returned, so OnDestroy unsubscribes just what was really
        // subscribed.
        m_listeningForMemoryWarnings = true;
    });
    Step("DeviceSettings", [this] {
        m_deviceSettingsManager =
            MakeServiceObject(DeviceSettingsManager::OBJECT_NAME)->AddComponent<DeviceSettingsManager>();
    });
    Step("CoreUI", [this] {
        m_coreUI = std::make_unique<UI::CoreUI>();
        if (!m_coreUIInterface)
            LogStartupError(
                "Bootstrap: start-up step CoreUI: no core UI interface is set; the framework's pop-ups "
                "cannot open");
        m_coreUI->Initialise(m_coreUIInterface.Get());
    });
    Step("TouchGate", [this] {
        if (!m_inputInterface) return;  // no touch settings: no touch gate, every query answers false
        engine::GameObject* object = engine::GameObject::Create(TSInputController::OBJECT_NAME);
        m_inputController = object->AddComponent<TSInputController>();
        m_inputController->Initialise(m_inputInterface.Get());
        engine::Object::DontDestroyOnLoad(object);
    });
    Step("Network", [this] {
        m_networkSettingsManager = std::make_unique<NetworkSettingsManager>();
        m_networkSettingsManager->Initialise(m_coreUIInterface.Get());
    });
    // Only constructed here; RunStartup calls Initialise in a later step, once the locator has
    // been given the pointer.
    Step("LocalPushNotification",
         [this] { m_localPushNotification = std::make_unique<LocalPushNotification>(); });
    // Must stay the last core step: the pointers are read at this moment, and a service made later
    // would be handed over as null. Ownership stays with this component or the scene object.
    Step("CoreUmbrella", [this] {
        Umbrella::InitialiseCoreUmbrella(m_saveDataManager.get(), m_useStatsManager.get(),
                                         m_deviceSettingsManager.Get(), m_localPushNotification.get(),
                                         m_coreUI.get(), m_networkSettingsManager.get(),
                                         m_inputController.Get());
    });
}

void Bootstrap::StartAudio() {
    m_audioManager = std::make_unique<TSAudio::AudioManager>();
    // The runner is set before Initialise, so the manager already has it while initialising.
    if (s_routineRunnerSource)
        if (engine::Behaviour* runner = s_routineRunnerSource()) m_audioManager->SetRoutineRunner(runner);
    if (!m_audioInterface)
        LogStartupError(
            "Bootstrap: start-up step Audio: no audio interface is set; the audio service has no "
            "channels");
    m_audioManager->Initialise(m_audioInterface.Get());
    // Reached only if Initialise did not throw; otherwise neither the locator's audio entry nor
    // the close sound is set.
    Umbrella::InitialiseAudioUmbrella(m_audioManager.get());
    UI::PopUpBase::SetCloseSound(&PlayPopUpCloseSound);
}

void Bootstrap::StartHaptics() {
    m_hapticsManager =
        MakeServiceObject(TSHaptics::HapticsManager::OBJECT_NAME)->AddComponent<TSHaptics::HapticsManager>();
    m_hapticsManager->Initialise();
    Umbrella::InitialiseHapticsUmbrella(m_hapticsManager.Get());
}

void Bootstrap::SwitchOnSceneObjects() {
    // Entries are read as they come: an object switched on may change the ones after it.
    for (size_t i = 0; i < m_sceneExecutionOrder.size(); ++i) {
        engine::GameObject* object = m_sceneExecutionOrder[i].Get();
        if (!object) {
            // The index counts from 0: if the second of three entries is empty, the message names
            // entry 1 and the third is still switched on.
            LogStartupError(
                fmt::format("Bootstrap: scene execution order entry {} names no object; skipped", i));
            continue;
        }
        object->SetActive(true);
    }
}

// The log is flushed last, so that messages written during the two saves are included.
void Bootstrap::SaveAndFlush() {
    if (m_saveDataManager) m_saveDataManager->SaveToDisk();
    // A store that could not be opened said so when it was; it has nowhere to write.
    if (engine::StoredSettings::IsOpen()) engine::StoredSettings::Save();
    FlushLog();
}

void Bootstrap::OnApplicationPause(bool pause) {
    if (s_instance.Get() != this) return;
    CoreEvents::SendHighPriorityOnApplicationPauseEvent(pause);
    // Statistics come before the save so that a session end recorded on pausing can still reach
    // the disk. High-priority listeners run earlier for the same reason, while low-priority ones
    // run after the save. Resuming takes the same path without saving.
    if (m_useStatsManager) m_useStatsManager->DoOnApplicationPause(pause);
    if (pause) SaveAndFlush();
    if (m_localPushNotification) m_localPushNotification->DoOnApplicationPause(pause);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(pause);
}

void Bootstrap::OnApplicationQuit() {
    if (s_instance.Get() != this) return;
    CoreEvents::SendHighPriorityOnApplicationQuitEvent();
    // Quitting ends the session as pausing does; a paused app recorded its end when it paused.
    if (m_useStatsManager && !engine::Application::isPaused()) m_useStatsManager->DoOnApplicationPause(true);
    SaveAndFlush();
    CoreEvents::SendLowPriorityOnApplicationQuitEvent();
}

void Bootstrap::AppDelegateLoudspeaker_ReceivedMemoryWarning() {
    engine::Resources::UnloadUnusedAssets();
}

// A duplicate destroyed by Awake leaves here at once, so it cannot tear down the running
// instance's services.
void Bootstrap::OnDestroy() {
    if (s_instance.Get() != this) return;
    if (m_listeningForMemoryWarnings)
        AppDelegateLoudspeaker::ReceivedMemoryWarning.Unsubscribe(
            BIND(this, AppDelegateLoudspeaker_ReceivedMemoryWarning));
    m_listeningForMemoryWarnings = false;
    // The locator's groups and the close sound point into services that go with this component.
    UI::PopUpBase::SetCloseSound(nullptr);
    Umbrella::ResetForTests();
    // With the role free again, the next Bootstrap to awake runs the whole start-up.
    s_instance = nullptr;
}

}  // namespace TSCore
