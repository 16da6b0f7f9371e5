#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/savedata/SaveDataManager.h"
#include "engine/base/Delegate.h"

namespace engine {
class Canvas;
}
namespace TSCore::UI {
class CoreUI;
class PopUpInfo;
}  // namespace TSCore::UI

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
    DeviceSettingsManager* m_deviceSettingsManager = nullptr;
    LocalPushNotification* m_localPushNotification = nullptr;
    UI::CoreUI* m_coreUI = nullptr;
    TSInputController* m_inputController = nullptr;
    NetworkSettingsManager* m_networkSettingsManager = nullptr;
};

}  // namespace TSCore
