#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "core/savedata/BucketBase.h"
#include "core/savedata/JsonSerializer.h"
#include "core/savedata/SaveJson.h"
#include "engine/base/InterfaceRef.h"

namespace TSCore::SaveData {

using BucketList = std::vector<std::unique_ptr<BucketBase>>;

// Every saved value of the game and the framework, by key and optional sub-key, kept in buckets
// that are stored, compressed, in the engine's stored settings. Writes change memory; SaveToDisk
// writes changed buckets and Save also flushes the stored settings to storage.
class SaveDataManager {
public:
    // Supplies the game's own buckets.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void CreateProjectBuckets(BucketList& bucketsToAdd) = 0;
    };

    virtual ~SaveDataManager() = default;

    // Creates the buckets, builds the key map and loads every bucket.
    void Initialise(IDelegate* del);
    virtual void CreateBuckets();
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket = false);

    int32_t GetInt(const std::string& key, const std::string& subKey, int32_t defaultValue = 0) const;
    int64_t GetLong(const std::string& key, const std::string& subKey, int64_t defaultValue = 0) const;
    float GetFloat(const std::string& key, const std::string& subKey, float defaultValue = 0) const;
    bool GetBool(const std::string& key, const std::string& subKey, bool defaultValue = false) const;
    // Null text is a value of its own.
    std::optional<std::string> GetString(const std::string& key, const std::string& subKey,
                                         std::optional<std::string> defaultValue) const;

    void SetInt(const std::string& key, const std::string& subKey, int32_t value);
    void SetLong(const std::string& key, const std::string& subKey, int64_t value);
    void SetFloat(const std::string& key, const std::string& subKey, float value);
    void SetBool(const std::string& key, const std::string& subKey, bool value);
    void SetString(const std::string& key, const std::string& subKey, std::optional<std::string> value);

    template <class T>
    std::vector<T> GetList(const std::string& key, const std::string& subKey) const;
    template <class T>
    void SetList(const std::string& key, const std::string& subKey, const std::vector<T>& list);
    template <class K, class V>
    std::map<K, V> GetDictionary(const std::string& key, const std::string& subKey) const;
    template <class K, class V>
    void SetDictionary(const std::string& key, const std::string& subKey, const std::map<K, V>& dictionary);

    void DeleteKey(const std::string& key, const std::string& subKey);
    void DeleteAll();

    void Save();
    void SaveToDisk();
    void DoOnApplicationPause(bool pause);
    void DoOnApplicationQuit();
    void LoadFromDisk();
    virtual bool WantsServerTransfer() const { return false; }
    std::string CutLegacyKey(const std::string& fullKey);

    // The bucket that owns a key, or null.
    BucketBase* BucketForKey(const std::string& key) const;
    BucketBase* BucketByName(const std::string& bucketKey) const;
    const BucketList& Buckets() const { return m_buckets; }
    size_t KeyCount() const { return m_keyBucketDict.size(); }

    static std::string StorageKey(const std::string& key, const std::string& subKey) { return key + subKey; }

private:
    // Stores the encoded text of a list or dictionary; a failed encoding (a float that is not
    // finite, text that is not UTF-8) is refused with an error line and changes nothing.
    void SetEncoded(const std::string& key, const std::string& subKey, std::optional<std::string> text,
                    const std::string& error, const char* operation);
    // Text of the earlier, bucketless scheme stored under the key alone; the default when there is
    // none or the entry is not text.
    static std::optional<std::string> OlderText(const std::string& key,
                                                std::optional<std::string> defaultValue);
    // The owning bucket, or null with an error line naming the operation.
    BucketBase* WritableBucket(const std::string& key, const char* operation) const;
    const JsonValue* Stored(const std::string& key, const std::string& subKey,
                            const BucketBase** bucket) const;

    // Usually the scene's SaveDataInterface: once its object is gone only the framework's buckets
    // are made.
    engine::InterfaceRef<IDelegate> m_delegate;
    KeyBucketMap m_keyBucketDict;
    std::unordered_map<std::string, BucketBase*> m_storageKeyBucketDict;
    BucketList m_buckets;
};

template <class T>
std::vector<T> SaveDataManager::GetList(const std::string& key, const std::string& subKey) const {
    std::vector<T> result;
    std::string text = GetString(key, subKey, std::string()).value_or("");
    if (text.empty()) return result;
    std::optional<JsonValue> json = JsonSerializer::JsonDecode(text);
    ListSaveHolder<T> holder;
    if (json && SaveJson<ListSaveHolder<T>>::From(*json, holder)) result = std::move(holder.savedList);
    return result;
}

template <class T>
void SaveDataManager::SetList(const std::string& key, const std::string& subKey, const std::vector<T>& list) {
    ListSaveHolder<T> holder{list};
    std::string error;
    std::optional<std::string> text =
        JsonSerializer::JsonEncode(SaveJson<ListSaveHolder<T>>::To(holder), false, &error);
    SetEncoded(key, subKey, std::move(text), error, "SetList");
}

template <class K, class V>
std::map<K, V> SaveDataManager::GetDictionary(const std::string& key, const std::string& subKey) const {
    std::map<K, V> result;
    std::string text = GetString(key, subKey, std::string()).value_or("");
    if (text.empty()) return result;
    std::optional<JsonValue> json = JsonSerializer::JsonDecode(text);
    if (!json || !json->IsObject()) return result;
    // Entries are added one by one, so a bad one keeps those before it.
    const JsonValue* keys = json->AsObject().Find("key");
    const JsonValue* values = json->AsObject().Find("value");
    if (!keys || !values || !keys->IsArray() || !values->IsArray()) return result;
    for (size_t i = 0; i < keys->AsArray().size(); ++i) {
        K k{};
        V v{};
        if (i >= values->AsArray().size() || !SaveJson<K>::From(keys->AsArray()[i], k) ||
            !SaveJson<V>::From(values->AsArray()[i], v))
            break;
        result.emplace(std::move(k), std::move(v));
    }
    return result;
}

template <class K, class V>
void SaveDataManager::SetDictionary(const std::string& key, const std::string& subKey,
                                    const std::map<K, V>& dictionary) {
    TemplateDictionary<K, V> holder;
    for (const auto& [k, v] : dictionary) {
        holder.key.push_back(k);
        holder.value.push_back(v);
    }
    std::string error;
    std::optional<std::string> text =
        JsonSerializer::JsonEncode(SaveJson<TemplateDictionary<K, V>>::To(holder), false, &error);
    SetEncoded(key, subKey, std::move(text), error, "SetDictionary");
}

}  // namespace TSCore::SaveData
