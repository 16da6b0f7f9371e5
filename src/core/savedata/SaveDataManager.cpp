#include "core/savedata/SaveDataManager.h"

#include <algorithm>
#include <charconv>

#include "core/savedata/BucketAudio.h"
#include "core/savedata/BucketDebug.h"
#include "core/savedata/BucketDevice.h"
#include "core/savedata/BucketHaptic.h"
#include "core/savedata/BucketUseStats.h"
#include "engine/base/Debug.h"
#include "engine/base/Utf8.h"
#include "engine/prefs/StoredSettings.h"

namespace TSCore::SaveData {

using engine::Debug;
using engine::StoredSettings;

// Both maps are emptied before the list, because they point at buckets the list owns. Keys are
// registered once all buckets exist, and loading comes last, with the key map already complete.
void SaveDataManager::Initialise(IDelegate* del) {
    m_delegate = del;
    m_keyBucketDict.clear();
    m_storageKeyBucketDict.clear();
    m_buckets.clear();
    CreateBuckets();
    for (auto& bucket : m_buckets) bucket->AddKeys(m_keyBucketDict);
    LoadFromDisk();
}

void SaveDataManager::CreateBuckets() {
    AddBucket(std::make_unique<BucketDevice>());
    AddBucket(std::make_unique<BucketUseStats>());
    AddBucket(std::make_unique<BucketDebug>());
    AddBucket(std::make_unique<BucketAudio>());
    AddBucket(std::make_unique<BucketHaptic>());
    IDelegate* del = m_delegate.GetOrReportLost(
        "SaveDataManager: the save-data interface's object was destroyed; only the framework's buckets "
        "are made");
    if (!del) return;
    BucketList project;
    del->CreateProjectBuckets(project);
    for (auto& bucket : project) AddBucket(std::move(bucket));
}

// Takes ownership of the bucket. If its name is taken and allowReplaceBucket is false, the new
// bucket is destroyed with the call and the existing one stays.
void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplaceBucket) {
    if (!bucket) return;
    const std::string name = bucket->GetBucketKey();
    auto it = m_storageKeyBucketDict.find(name);
    if (it == m_storageKeyBucketDict.end()) {
        // The plain pointer is read before the move empties the unique_ptr. The bucket itself
        // stays at its address, so the pointer survives later growth of m_buckets.
        m_storageKeyBucketDict[name] = bucket.get();
        m_buckets.push_back(std::move(bucket));
        return;
    }
    if (!allowReplaceBucket) return;
    BucketBase* old = it->second;
    // Erasing destroys the old bucket. The replacement joins at the end of the list, so it also
    // comes last in the loops that load and save.
    m_buckets.erase(
        std::remove_if(m_buckets.begin(), m_buckets.end(), [old](auto& b) { return b.get() == old; }),
        m_buckets.end());
    it->second = bucket.get();
    m_buckets.push_back(std::move(bucket));
}

BucketBase* SaveDataManager::BucketForKey(const std::string& key) const {
    auto it = m_keyBucketDict.find(key);
    return it == m_keyBucketDict.end() ? nullptr : it->second;
}

BucketBase* SaveDataManager::BucketByName(const std::string& bucketKey) const {
    auto it = m_storageKeyBucketDict.find(bucketKey);
    return it == m_storageKeyBucketDict.end() ? nullptr : it->second;
}

void SaveDataManager::SetEncoded(const std::string& key, const std::string& subKey,
                                 std::optional<std::string> text, const std::string& error,
                                 const char* operation) {
    // The owner is looked up first, so an unowned key logs that one error even if the encoding
    // failed too.
    BucketBase* bucket = WritableBucket(key, operation);
    if (!bucket) return;
    if (!text) {
        Debug::LogError(fmt::format(
            "SaveDataManager.{}: saved-data bucket \"{}\" refuses key \"{}\": {}; nothing "
            "changed.",
            operation, bucket->GetBucketKey(), engine::PrintableUtf8(StorageKey(key, subKey)), error));
        return;
    }
    // The encoded JSON is stored as a plain string value, because GetList and GetDictionary fetch
    // it through GetString and decode it themselves.
    bucket->SetValue(StorageKey(key, subKey), JsonValue(std::move(*text)),
                     fmt::format("SaveDataManager.{}", operation));
}

BucketBase* SaveDataManager::WritableBucket(const std::string& key, const char* operation) const {
    BucketBase* bucket = BucketForKey(key);
    if (!bucket)
        Debug::LogError(fmt::format("SaveDataManager.{}: no bucket owns the key \"{}\"; nothing changed.",
                                    operation, key));
    return bucket;
}

// Tells two kinds of absence apart: a null *bucket means that no bucket owns the key, while a null
// result with *bucket set means that the owner holds no such entry. The owner is found by key
// alone and the value by key plus subKey: "level" with "3" looks in the bucket of "level" for
// "level3".
const JsonValue* SaveDataManager::Stored(const std::string& key, const std::string& subKey,
                                         const BucketBase** bucket) const {
    *bucket = BucketForKey(key);
    return *bucket ? (*bucket)->GetValue(StorageKey(key, subKey)) : nullptr;
}

int32_t SaveDataManager::GetInt(const std::string& key, const std::string& subKey,
                                int32_t defaultValue) const {
    const BucketBase* bucket;
    const JsonValue* v = Stored(key, subKey, &bucket);
    if (!bucket) return defaultValue;
    // The older entry is read without the sub-key, so each sub-key that is not stored yet answers
    // the same older value.
    if (!v) return StoredSettings::GetInt(key, defaultValue);  // values of the earlier, bucketless scheme
    if (v->IsInt()) return v->AsInt();
    // A whole number within range that the codec typed as 64-bit (e.g. -2147483648) still reads.
    if (v->IsLong() && v->AsLong() >= INT32_MIN && v->AsLong() <= INT32_MAX)
        return static_cast<int32_t>(v->AsLong());
    return defaultValue;
}

int64_t SaveDataManager::GetLong(const std::string& key, const std::string& subKey,
                                 int64_t defaultValue) const {
    const BucketBase* bucket;
    const JsonValue* v = Stored(key, subKey, &bucket);
    // SetLong writes text, so a value of another JSON type answers the default, as does a missing
    // one.
    if (!v || !v->IsString()) return defaultValue;
    const std::string& text = v->AsString();
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must parse to its very end: "42" gives 42, while "42x", empty text or a number
    // beyond 64 bits gives 0, not defaultValue.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

float SaveDataManager::GetFloat(const std::string& key, const std::string& subKey, float defaultValue) const {
    const BucketBase* bucket;
    const JsonValue* v = Stored(key, subKey, &bucket);
    if (!bucket) return defaultValue;
    if (!v) return StoredSettings::GetFloat(key, defaultValue);
    if (float value = 0; v->NumberAsFloat(value)) return value;
    // Text counts as a float only if all of it parses: "1.5" reads as 1.5, "1.5f" falls through to
    // the default.
    if (v->IsString()) {
        const std::string& text = v->AsString();
        float value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size()) return value;
    }
    return defaultValue;
}

bool SaveDataManager::GetBool(const std::string& key, const std::string& subKey, bool defaultValue) const {
    // Only 1 is true, so a stored 2 reads as false. The default travels through GetInt as 1 or 0
    // and comes back unchanged.
    return GetInt(key, subKey, defaultValue ? 1 : 0) == 1;
}

std::optional<std::string> SaveDataManager::GetString(const std::string& key, const std::string& subKey,
                                                      std::optional<std::string> defaultValue) const {
    const BucketBase* bucket;
    const JsonValue* v = Stored(key, subKey, &bucket);
    if (!bucket) return defaultValue;
    if (!v) return OlderText(key, std::move(defaultValue));
    if (v->IsString()) return v->AsString();
    // A stored null is an answer in its own right, so it must not turn into the default.
    if (v->IsNull()) return std::nullopt;
    return defaultValue;
}

std::optional<std::string> SaveDataManager::OlderText(const std::string& key,
                                                      std::optional<std::string> defaultValue) {
    if (!StoredSettings::HasKey(key)) return defaultValue;
    // Stored settings answer the given default for an entry that is not text; a second default
    // tells stored empty text from such an entry, which answers the caller's default (null too).
    std::string text = StoredSettings::GetString(key, "");
    // Stored empty text gives "" to both calls and is returned; a stored number gives "" and then
    // "-", so the default is returned.
    if (text.empty() && StoredSettings::GetString(key, "-") == "-") return defaultValue;
    return text;
}

void SaveDataManager::SetInt(const std::string& key, const std::string& subKey, int32_t value) {
    if (BucketBase* b = WritableBucket(key, "SetInt"))
        b->SetValue(StorageKey(key, subKey), JsonValue(value), "SaveDataManager.SetInt");
}

// The number is kept as decimal text, 5000000000 as "5000000000", which is the form GetLong
// parses.
void SaveDataManager::SetLong(const std::string& key, const std::string& subKey, int64_t value) {
    if (BucketBase* b = WritableBucket(key, "SetLong"))
        b->SetValue(StorageKey(key, subKey), JsonValue(std::to_string(value)), "SaveDataManager.SetLong");
}

void SaveDataManager::SetFloat(const std::string& key, const std::string& subKey, float value) {
    if (BucketBase* b = WritableBucket(key, "SetFloat"))
        b->SetValue(StorageKey(key, subKey), JsonValue(value), "SaveDataManager.SetFloat");
}

void SaveDataManager::SetBool(const std::string& key, const std::string& subKey, bool value) {
    if (BucketBase* b = WritableBucket(key, "SetBool"))
        b->SetValue(StorageKey(key, subKey), JsonValue(int32_t{value ? 1 : 0}), "SaveDataManager.SetBool");
}

// Null is written as a JSON null rather than removing the entry, so GetString answers null
// afterwards instead of looking for an older value.
void SaveDataManager::SetString(const std::string& key, const std::string& subKey,
                                std::optional<std::string> value) {
    if (BucketBase* b = WritableBucket(key, "SetString"))
        b->SetValue(StorageKey(key, subKey), value ? JsonValue(std::move(*value)) : JsonValue(),
                    "SaveDataManager.SetString");
}

void SaveDataManager::DeleteKey(const std::string& key, const std::string& subKey) {
    if (BucketBase* b = WritableBucket(key, "DeleteKey")) b->DeleteKey(StorageKey(key, subKey));
}

// The buckets and the key map stay in place, so keys keep their owners and can be written again
// without another Initialise.
void SaveDataManager::DeleteAll() {
    for (auto& bucket : m_buckets) bucket->DeleteAll();
}

void SaveDataManager::SaveToDisk() {
    for (auto& bucket : m_buckets) bucket->SaveToDisk();
}

void SaveDataManager::Save() {
    // Buckets must reach the stored settings before the flush below, or their latest changes would
    // miss it.
    SaveToDisk();
    StoredSettings::Save();
}

void SaveDataManager::DoOnApplicationPause(bool pause) {
    // Mobile systems may end a paused application without a quit call, so entering pause does a
    // full save; resuming does nothing.
    if (pause) Save();
}

void SaveDataManager::DoOnApplicationQuit() {
    Save();
}

// Runs in separate passes so that no key is transferred while a bucket still waits for its load,
// and old keys are removed only after all transfers are done.
void SaveDataManager::LoadFromDisk() {
    for (auto& bucket : m_buckets) {
        bucket->LoadFromDisk();
        bucket->ProcessDataFromDisk();
    }
    for (auto& bucket : m_buckets) bucket->TransferAnyKeysToAnotherBucket();
    for (auto& bucket : m_buckets) bucket->RemoveAnyOldKeys();
}

// Buckets are asked in list order and the first non-empty answer wins. Empty text counts as no
// answer, and without one the full key comes back unchanged.
std::string SaveDataManager::CutLegacyKey(const std::string& fullKey) {
    for (auto& bucket : m_buckets) {
        std::optional<std::string> cut = bucket->CutLegacyKey(fullKey);
        if (cut && !cut->empty()) return *cut;
    }
    return fullKey;
}

}  // namespace TSCore::SaveData
