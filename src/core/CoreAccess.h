#pragma once

namespace TSCore::SaveData {
class SaveDataManager;
}
namespace TSCore::UI {
class CoreUI;
}

namespace TSCore {

class UseStatsManager;
class DeviceSettingsManager;
class LocalPushNotification;
class NetworkSettingsManager;
class TSInputController;

// The core services as the locator hands them out. It forwards to them and keeps no state of its
// own. The services are owned by start-up and live until the end of the run.
class CoreAccess {
public:
    // Fills each field only while it is still empty.
    CoreAccess(SaveData::SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
               DeviceSettingsManager* deviceSettingsManager, LocalPushNotification* localPushNotification,
               UI::CoreUI* coreUI, NetworkSettingsManager* networkSettingsManager,
               TSInputController* inputController);
    CoreAccess(const CoreAccess&) = delete;
    CoreAccess& operator=(const CoreAccess&) = delete;

    SaveData::SaveDataManager* GetSaveDataManager() const { return m_saveDataManager; }
    UseStatsManager* GetUseStatsManager() const { return m_useStatsManager; }
    DeviceSettingsManager* GetDeviceSettingsManager() const { return m_deviceSettingsManager; }
    LocalPushNotification* GetLocalPushNotification() const { return m_localPushNotification; }
    UI::CoreUI* GetCoreUI() const { return m_coreUI; }
    TSInputController* GetInputController() const { return m_inputController; }
    NetworkSettingsManager* GetNetworkSettingsManager() const { return m_networkSettingsManager; }

private:
    SaveData::SaveDataManager* m_saveDataManager = nullptr;
    UseStatsManager* m_useStatsManager = nullptr;
    DeviceSettingsManager* m_deviceSettingsManager = nullptr;
    LocalPushNotification* m_localPushNotification = nullptr;
    UI::CoreUI* m_coreUI = nullptr;
    TSInputController* m_inputController = nullptr;
    NetworkSettingsManager* m_networkSettingsManager = nullptr;
};

}  // namespace TSCore
