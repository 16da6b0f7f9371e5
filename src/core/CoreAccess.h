#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/DeviceSettingsManager.h"
#include "core/TSInputController.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"

namespace engine {
class Canvas;
}
namespace TSCore::UI {
class CoreUI;
class PopUpInfo;
}  // namespace TSCore::UI

namespace TSCore {

class UseStatsManager;
class LocalPushNotification;
class NetworkSettingsManager;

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
    DeviceSettingsManager* GetDeviceSettingsManager() const { return m_deviceSettingsManager.Get(); }
    LocalPushNotification* GetLocalPushNotification() const { return m_localPushNotification; }
    UI::CoreUI* GetCoreUI() const { return m_coreUI; }
    TSInputController* GetInputController() const { return m_inputController.Get(); }
    NetworkSettingsManager* GetNetworkSettingsManager() const { return m_networkSettingsManager; }

    // Play statistics; null before start-up built them.
    UseStatsManager* GetUseStats() const { return m_useStatsManager; }
    // The device's language ("pt_BR", "zh_Hant") and region ("BR"); null without device settings.
    std::optional<std::string> DeviceGetLanguageCode() const;
    std::optional<std::string> DeviceGetRegion() const;
    // Local notifications are not delivered: -1, nothing scheduled.
    int CreateLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                    const std::string& messageBody, const std::string& cancelKey);
    // Play is never refused: true, and the callback is not called.
    bool CheckForConnectionToPlay(engine::Delegate<void()> closedCallback = nullptr);
    // True when the engine reports the internet as not reachable.
    bool IsAirplaneMode() const;
    // The touch gate's answers; false without one.
    bool GetMouseButtonDown(int fingerIndex) const;
    bool GetMouseButtonUp(int fingerIndex) const;
    bool GetMouseButton(int fingerIndex) const;

    // Pop-ups, through the core UI: null without one.
    UI::PopUpInfo* ShowPopUpInfo(engine::Delegate<void()> closedCallback,
                                 const std::string& overrideBodyText = "");
    // The canvas pop-ups open on.
    engine::Canvas* GetCanvas() const;

    // Saved data: (key, default or value, sub-key). Without a store, getters answer their default
    // (an empty collection for lists and dictionaries) and setters do nothing.
    int32_t GetInt(const std::string& bucketKey, int32_t defaultValue = 0,
                   const std::string& subKey = "") const;
    void SetInt(const std::string& bucketKey, int32_t value, const std::string& subKey = "");
    int64_t GetLong(const std::string& bucketKey, int64_t defaultValue = 0,
                    const std::string& subKey = "") const;
    void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
    float GetFloat(const std::string& bucketKey, float defaultValue = 0,
                   const std::string& subKey = "") const;
    void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
    bool GetBool(const std::string& bucketKey, bool defaultValue = false,
                 const std::string& subKey = "") const;
    void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
    std::optional<std::string> GetString(const std::string& bucketKey,
                                         std::optional<std::string> defaultValue,
                                         const std::string& subKey = "") const;
    void SetString(const std::string& bucketKey, std::optional<std::string> value,
                   const std::string& subKey = "");
    template <class T>
    std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "") const {
        return m_saveDataManager ? m_saveDataManager->GetList<T>(bucketKey, subKey) : std::vector<T>{};
    }
    template <class T>
    void SetList(const std::string& bucketKey, const std::vector<T>& list, const std::string& subKey = "") {
        if (m_saveDataManager) m_saveDataManager->SetList<T>(bucketKey, subKey, list);
    }
    template <class K, class V>
    std::map<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "") const {
        return m_saveDataManager ? m_saveDataManager->GetDictionary<K, V>(bucketKey, subKey)
                                 : std::map<K, V>{};
    }
    template <class K, class V>
    void SetDictionary(const std::string& bucketKey, const std::map<K, V>& dictionary,
                       const std::string& subKey = "") {
        if (m_saveDataManager) m_saveDataManager->SetDictionary<K, V>(bucketKey, subKey, dictionary);
    }
    void DeleteKey(const std::string& bucketKey, const std::string& subKey = "");
    // Writes the changed buckets and flushes the stored settings to storage.
    void SaveBucketData();

private:
    SaveData::SaveDataManager* m_saveDataManager = nullptr;
    UseStatsManager* m_useStatsManager = nullptr;
    // Scene components, held weakly: they answer nothing once destroyed.
    engine::Ref<DeviceSettingsManager> m_deviceSettingsManager;
    LocalPushNotification* m_localPushNotification = nullptr;
    UI::CoreUI* m_coreUI = nullptr;
    engine::Ref<TSInputController> m_inputController;
    NetworkSettingsManager* m_networkSettingsManager = nullptr;
};

}  // namespace TSCore
