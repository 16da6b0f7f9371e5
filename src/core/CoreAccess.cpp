#include "core/CoreAccess.h"

namespace TSCore {

CoreAccess::CoreAccess(SaveData::SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
                       DeviceSettingsManager* deviceSettingsManager,
                       LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                       NetworkSettingsManager* networkSettingsManager, TSInputController* inputController) {
    if (!m_saveDataManager) m_saveDataManager = saveDataManager;
    if (!m_useStatsManager) m_useStatsManager = useStatsManager;
    if (!m_deviceSettingsManager) m_deviceSettingsManager = deviceSettingsManager;
    if (!m_localPushNotification) m_localPushNotification = localPushNotification;
    if (!m_coreUI) m_coreUI = coreUI;
    if (!m_networkSettingsManager) m_networkSettingsManager = networkSettingsManager;
    if (!m_inputController) m_inputController = inputController;
}

}  // namespace TSCore
