#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/savedata/JsonValue.h"

namespace TSCore::SaveData {

class BucketBase;
using KeyBucketMap = std::unordered_map<std::string, BucketBase*>;

// One table of saved values, stored as one record under the bucket's own name in the engine's
// stored settings.
class BucketBase {
public:
    static constexpr const char* KEY_VERSION = "version";
    static constexpr const char* KEY_DATA = "data";
    static constexpr const char* KEY_COMPRESSED = "compressed";

    virtual ~BucketBase() = default;

    // Registers every key this bucket owns. Subclasses call the base first.
    virtual void AddKeys(KeyBucketMap& keyBucketDict);
    virtual void RemoveAnyOldKeys() {}
    virtual void TransferAnyKeysToAnotherBucket() {}
    virtual std::string GetBucketKey() const = 0;
    virtual void ProcessDataFromDisk() {}
    virtual void HandleLegacyServerData(const JsonObject&) {}
    virtual void HandleBucketServerData(const std::string&) {}
    virtual std::optional<std::string> CutLegacyKey(const std::string&) { return std::nullopt; }
    // With key = param + append: when both hold the key and the server's whole number is greater,
    // the server's value replaces ours.
    virtual void CompareKeysGreater(const JsonObject& serverData, const std::string& param,
                                    const std::string& append = "");

    const JsonObject& GetData() const { return m_data; }
    // The three-member stored record ("version", "compressed", "data") as a table; empty when the
    // table cannot be encoded.
    std::optional<JsonObject> GetCompressedData() const;
    // Refuses, with one error line naming the bucket, the key and the reason, a key or value the
    // stored record could not hold (a number that is not finite, text that is not UTF-8): one such
    // value would make the whole table unwritable. Nothing changes then and the answer is false.
    // `operation` names the caller in that line.
    bool SetValue(const std::string& key, JsonValue value, std::string_view operation = "SetValue");
    const JsonValue* GetValue(const std::string& key) const { return m_data.Find(key); }
    JsonValue GetValue(const std::string& key, const JsonValue& defaultValue, bool& hasKey) const;
    // True when something was removed (only then is the bucket marked dirty).
    bool DeleteKey(const std::string& key);
    // Clears the table, removes the bucket's stored entry and marks the bucket dirty.
    void DeleteAll();

    // Writes the record into the engine's stored settings when the table changed since it was last
    // written (the caller flushes stored settings to storage). False when it could not be encoded.
    bool SaveToDisk();
    // Reads the record; a record that cannot be decoded is moved aside to "<bucket key>.unreadable"
    // (the bucket's own entry is removed, so the next start does not copy it again) and the bucket
    // starts empty. False in that case.
    bool LoadFromDisk();
    // Merges a stored record from a server: keys we do not hold are copied in.
    void HandleServerData(const std::string& data);

    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }
    bool GetRecievedServerDataFlag() const { return m_recievedRecentServerData; }
    void SetRecievedServerDataFlag(bool value) { m_recievedRecentServerData = value; }
    std::set<std::string>& KeysToIgnoreOnServerLoad() { return m_keysToIgnoreOnServerLoad; }

    // The stored-settings key under which an unreadable record of this bucket was kept, if any.
    static std::string UnreadableEntryKey(const std::string& bucketKey) { return bucketKey + ".unreadable"; }

protected:
    // Adds (key, this) to the map; a key some bucket already owns is an error and keeps its owner.
    void AddKey(KeyBucketMap& keyBucketDict, const std::string& key);

private:
    void MoveUnreadableAside(const std::string& text, const std::string& reason);

    JsonObject m_data;
    std::set<std::string> m_keysToIgnoreOnServerLoad;
    bool m_needsSaveToDisk = false;
    bool m_recievedRecentServerData = false;
};

}  // namespace TSCore::SaveData
