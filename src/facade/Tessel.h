#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Umbrella.h"

// The one door through which gameplay code reaches the framework's services. Every operation
// forwards to the locator's access group; before start-up registered the group, getters answer
// their defaults and everything else does nothing.
class Tessel {
public:
    // Saved data: (key, default or value, sub-key).
    static int32_t GetInt(const std::string& bucketKey, int32_t defaultValue = 0,
                          const std::string& subKey = "");
    static void SetInt(const std::string& bucketKey, int32_t value, const std::string& subKey = "");
    // Reads (missing counts as 0), adds, stores and returns the sum, which stops at the ends of the
    // 32-bit range (saturates) instead of overflowing.
    static int32_t IncrementAndSetInt(const std::string& bucketKey, const std::string& subKey = "",
                                      int32_t increment = 1);
    static int64_t GetLong(const std::string& bucketKey, int64_t defaultValue = 0,
                           const std::string& subKey = "");
    static void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
    static float GetFloat(const std::string& bucketKey, float defaultValue = 0,
                          const std::string& subKey = "");
    static void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
    static bool GetBool(const std::string& bucketKey, bool defaultValue = false,
                        const std::string& subKey = "");
    static void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
    static std::optional<std::string> GetString(const std::string& bucketKey,
                                                std::optional<std::string> defaultValue = std::nullopt,
                                                const std::string& subKey = "");
    static void SetString(const std::string& bucketKey, std::optional<std::string> value,
                          const std::string& subKey = "");
    template <class T>
    static std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "") {
        auto* core = TSCore::Umbrella::Core();
        return core ? core->GetList<T>(bucketKey, subKey) : std::vector<T>{};
    }
    template <class T>
    static void SetList(const std::string& bucketKey, const std::vector<T>& list,
                        const std::string& subKey = "") {
        if (auto* core = TSCore::Umbrella::Core()) core->SetList<T>(bucketKey, list, subKey);
    }
    template <class K, class V>
    static std::map<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "") {
        auto* core = TSCore::Umbrella::Core();
        return core ? core->GetDictionary<K, V>(bucketKey, subKey) : std::map<K, V>{};
    }
    template <class K, class V>
    static void SetDictionary(const std::string& bucketKey, const std::map<K, V>& dictionary,
                              const std::string& subKey = "") {
        if (auto* core = TSCore::Umbrella::Core()) core->SetDictionary<K, V>(bucketKey, dictionary, subKey);
    }
    // Writes all changed buckets to storage.
    static void Save();
};
