#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioInterface.h"
#include "core/AppDelegateLoudspeaker.h"
#include "core/BaseBehaviour.h"
#include "core/CoreInputInterface.h"
#include "core/DeviceSettingsManager.h"
#include "core/TSInputController.h"
#include "core/savedata/SaveDataInterface.h"
#include "core/ui/CoreUIInterface.h"
#include "engine/base/Delegate.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "haptics/HapticsManager.h"

namespace TSAudio {
class AudioManager;
}
namespace TSCore {
class LocalPushNotification;
class NetworkSettingsManager;
class UseStatsManager;
namespace SaveData {
class SaveDataManager;
}
namespace UI {
class CoreUI;
}
}  // namespace TSCore

namespace TSCore {

// Start-up: the one component of the first scene that builds the framework's services in their
// fixed order, registers them with the locator, and then switches the game's objects on one after
// another (m_sceneExecutionOrder), so every game manager starts after the services exist. It then
// relays pause, resume and quit to the services (the moments saved data is written) and answers
// the platform's memory warning.
//
// Start-up runs once per process, from the first Bootstrap's Awake; a later one (the first scene
// loaded again) destroys its own object and touches nothing. A step that fails is logged, one line
// naming it, and start-up goes on: a service that could not be built answers the neutral defaults.
// It lives in the facade layer because it builds the audio and haptics services, which the core
// layer cannot link. Main thread only.
class Bootstrap : public BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<Bootstrap>& type);

    static Bootstrap* Instance() { return s_instance.Get(); }
    bool Started() const { return m_started; }

    // Raised after each start-up step with its name, in order: "Logging", "SaveData",
    // "AppDelegateLoudspeaker", "DeviceSettings", "CoreUI", "TouchGate", "Network",
    // "LocalPushNotification", "CoreUmbrella", "LocalPushNotificationInitialise", "GDPR", "Ads",
    // "CrossPromotion", "Rating", "Audio", "Haptics", "SceneExecutionOrder".
    static engine::Event<void(const std::string& step)> StartupStepDone;

    // Where the audio service runs its volume fades: the framework's persistent routine runner,
    // which lives in a layer above this one, so the app hands over how to find it.
    using RoutineRunnerSource = engine::Delegate<engine::Behaviour*()>;
    static void SetRoutineRunnerSource(RoutineRunnerSource source);

    SaveData::SaveDataManager* GetSaveDataManager() const { return m_saveDataManager.get(); }
    UseStatsManager* GetUseStatsManager() const { return m_useStatsManager.get(); }
    AppDelegateLoudspeaker* GetAppDelegateLoudspeaker() const { return m_appDelegateLoudspeaker.Get(); }
    DeviceSettingsManager* GetDeviceSettingsManager() const { return m_deviceSettingsManager.Get(); }
    LocalPushNotification* GetLocalPushNotification() const { return m_localPushNotification.get(); }
    UI::CoreUI* GetCoreUI() const { return m_coreUI.get(); }
    TSInputController* GetInputController() const { return m_inputController.Get(); }
    NetworkSettingsManager* GetNetworkSettingsManager() const { return m_networkSettingsManager.get(); }
    TSAudio::AudioManager* GetAudioManager() const { return m_audioManager.get(); }
    TSHaptics::HapticsManager* GetHapticsManager() const { return m_hapticsManager.Get(); }

    // Configuration, set in the scene (or by code before the component wakes).
    engine::Ref<UI::CoreUIInterface> m_coreUIInterface;
    engine::Ref<CoreInputInterface> m_inputInterface;
    engine::Ref<engine::Behaviour> m_serverInterface;
    engine::Ref<SaveData::SaveDataInterface> m_saveDataInterface;
    engine::Ref<engine::Behaviour> m_adsInterface;
    engine::Ref<TSAudio::AudioInterface> m_audioInterface;
    engine::Ref<engine::Behaviour> m_gdprInterface;
    engine::Ref<engine::Behaviour> m_gameSettingsInterface;
    engine::Ref<engine::Behaviour> m_ratingInterface;
    engine::Ref<engine::Behaviour> m_crossPromotionInterface;
    std::vector<engine::Ref<engine::GameObject>> m_sceneExecutionOrder;

    Bootstrap();
    ~Bootstrap() override;

protected:
    void Awake() override;
    void Start() override {}
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void RunStartup();
    // Runs one step; an exception out of it is logged with the step's name and start-up goes on.
    template <class F>
    void Step(const char* name, F&& body);
    void CoreStep();
    void StartAudio();
    void StartHaptics();
    void SwitchOnSceneObjects();
    engine::GameObject* MakeServiceObject(const char* name);
    // Saved data to storage, the stored settings flushed, the log flushed.
    void SaveAndFlush();
    void AppDelegateLoudspeaker_ReceivedMemoryWarning();

    // The log core's hooks; through the engine's console until the log core takes them.
    static void InitialiseLogCore();
    static void LogStartupError(const std::string& message);
    static void FlushLog();

    std::unique_ptr<SaveData::SaveDataManager> m_saveDataManager;
    std::unique_ptr<UseStatsManager> m_useStatsManager;
    engine::Ref<AppDelegateLoudspeaker> m_appDelegateLoudspeaker;
    engine::Ref<DeviceSettingsManager> m_deviceSettingsManager;
    std::unique_ptr<LocalPushNotification> m_localPushNotification;
    std::unique_ptr<UI::CoreUI> m_coreUI;
    engine::Ref<TSInputController> m_inputController;
    std::unique_ptr<NetworkSettingsManager> m_networkSettingsManager;
    std::unique_ptr<TSAudio::AudioManager> m_audioManager;
    engine::Ref<TSHaptics::HapticsManager> m_hapticsManager;
    bool m_started = false;
    bool m_listeningForMemoryWarnings = false;

    static inline engine::Ref<Bootstrap> s_instance;
    static inline RoutineRunnerSource s_routineRunnerSource;
};

}  // namespace TSCore
