/*
 * Gives callers one object through which to reach saved data, device settings, notifications,
 * network checks, touch input and pop-ups. Apart from IsAirplaneMode, which asks the engine
 * directly, a call tests its service first and then forwards, or falls back to a fixed result such
 * as the caller's default, null or false. The test is repeated on every call, so a weakly held
 * component that is destroyed later leads to the same fallback.
 */
#include "core/CoreAccess.h"

#include "core/DeviceSettingsManager.h"
#include "core/LocalPushNotification.h"
#include "core/NetworkSettingsManager.h"
#include "core/TSInputController.h"
#include "core/ui/CoreUI.h"
#include "core/ui/PopUpInfo.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/prefs/StoredSettings.h"

namespace TSCore {

CoreAccess::CoreAccess(SaveData::SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
                       DeviceSettingsManager* deviceSettingsManager,
                       LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                       NetworkSettingsManager* networkSettingsManager, TSInputController* inputController) {
    // Every field starts empty through its initialiser in the class, so each test passes here and
    // the argument is taken as it is. A null argument leaves the field empty, which later calls
    // treat as a missing service.
    if (!m_saveDataManager) m_saveDataManager = saveDataManager;
    if (!m_useStatsManager) m_useStatsManager = useStatsManager;
    if (!m_deviceSettingsManager) m_deviceSettingsManager = deviceSettingsManager;
    if (!m_localPushNotification) m_localPushNotification = localPushNotification;
    if (!m_coreUI) m_coreUI = coreUI;
    if (!m_networkSettingsManager) m_networkSettingsManager = networkSettingsManager;
    if (!m_inputController) m_inputController = inputController;
}

int32_t CoreAccess::GetInt(const std::string& bucketKey, int32_t defaultValue,
                           const std::string& subKey) const {
    // The store takes the sub-key before the default, the reverse of this method's order:
    // GetInt("a", 5, "b") becomes GetInt("a", "b", 5) there. The other typed getters swap the two
    // in the same way.
    return m_saveDataManager ? m_saveDataManager->GetInt(bucketKey, subKey, defaultValue) : defaultValue;
}
void CoreAccess::SetInt(const std::string& bucketKey, int32_t value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetInt(bucketKey, subKey, value);
}
int64_t CoreAccess::GetLong(const std::string& bucketKey, int64_t defaultValue,
                            const std::string& subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetLong(bucketKey, subKey, defaultValue) : defaultValue;
}
void CoreAccess::SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetLong(bucketKey, subKey, value);
}
float CoreAccess::GetFloat(const std::string& bucketKey, float defaultValue,
                           const std::string& subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetFloat(bucketKey, subKey, defaultValue) : defaultValue;
}
void CoreAccess::SetFloat(const std::string& bucketKey, float value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetFloat(bucketKey, subKey, value);
}
bool CoreAccess::GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetBool(bucketKey, subKey, defaultValue) : defaultValue;
}
void CoreAccess::SetBool(const std::string& bucketKey, bool value, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetBool(bucketKey, subKey, value);
}
// Both trailing parameters accept a plain string, so a call with the default and the sub-key
// swapped still compiles.
std::optional<std::string> CoreAccess::GetString(const std::string& bucketKey,
                                                 std::optional<std::string> defaultValue,
                                                 const std::string& subKey) const {
    // Only the chosen branch is evaluated, so defaultValue has not been moved from when it is
    // returned without a store.
    return m_saveDataManager ? m_saveDataManager->GetString(bucketKey, subKey, std::move(defaultValue))
                             : defaultValue;
}
void CoreAccess::SetString(const std::string& bucketKey, std::optional<std::string> value,
                           const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->SetString(bucketKey, subKey, std::move(value));
}
void CoreAccess::DeleteKey(const std::string& bucketKey, const std::string& subKey) {
    if (m_saveDataManager) m_saveDataManager->DeleteKey(bucketKey, subKey);
}
void CoreAccess::SaveBucketData() {
    // Without a store the settings flush below is skipped as well.
    if (!m_saveDataManager) return;
    m_saveDataManager->SaveToDisk();
    // Runs after SaveToDisk, so anything that step put into the stored settings is included in the
    // flush.
    engine::StoredSettings::Save();
}

std::optional<std::string> CoreAccess::DeviceGetLanguageCode() const {
    return m_deviceSettingsManager ? m_deviceSettingsManager->GetLanguageCode() : std::nullopt;
}
std::optional<std::string> CoreAccess::DeviceGetRegion() const {
    return m_deviceSettingsManager ? m_deviceSettingsManager->GetRegion() : std::nullopt;
}

int CoreAccess::CreateLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                            const std::string& messageBody, const std::string& cancelKey) {
    if (!m_localPushNotification) return LocalPushNotification::NOT_SCHEDULED;
    return m_localPushNotification->SendLocalPushNotification(inMilisecons, title, messageBody, cancelKey);
}

bool CoreAccess::CheckForConnectionToPlay(engine::Delegate<void()> closedCallback) {
    // The answer below does not depend on this check. With no manager, closedCallback is dropped
    // uncalled, so a caller must not rely on it to continue.
    if (m_networkSettingsManager) m_networkSettingsManager->CheckCanPlay(std::move(closedCallback));
    return true;
}

bool CoreAccess::IsAirplaneMode() const {
    // This reads reachability and not the device's flight-mode switch, so a phone that merely has
    // no connection gives true too.
    return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}

bool CoreAccess::GetMouseButtonDown(int fingerIndex) const {
    // The && stops at a missing or destroyed controller, which then reads as no touch.
    return m_inputController && m_inputController->GetMouseButtonDown(fingerIndex);
}
bool CoreAccess::GetMouseButtonUp(int fingerIndex) const {
    return m_inputController && m_inputController->GetMouseButtonUp(fingerIndex);
}
bool CoreAccess::GetMouseButton(int fingerIndex) const {
    return m_inputController && m_inputController->GetMouseButton(fingerIndex);
}

UI::PopUpInfo* CoreAccess::ShowPopUpInfo(engine::Delegate<void()> closedCallback,
                                         const std::string& overrideBodyText) {
    // Without a UI closedCallback is not called, so code that waits for the pop-up to close has to
    // check the returned pointer.
    if (!m_coreUI) {
        engine::Debug::LogError("CoreAccess.ShowPopUpInfo: no core UI registered");
        return nullptr;
    }
    return m_coreUI->ShowInfoPopUp(std::move(closedCallback), overrideBodyText);
}

engine::Canvas* CoreAccess::GetCanvas() const {
    return m_coreUI ? m_coreUI->GetCanvas() : nullptr;
}

}  // namespace TSCore
