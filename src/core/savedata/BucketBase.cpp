/*
 * Keeps one bucket's values in a JSON table in memory and exchanges it with a single
 * StoredSettings entry named by GetBucketKey(). LoadFromDisk fills m_data, the value methods
 * change it and set m_needsSaveToDisk, and SaveToDisk writes the whole table only while that flag
 * is set. Server data is merged into the same table and so goes out with the next save. An entry
 * that cannot be decoded is kept aside under another key where possible.
 */
#include "core/savedata/BucketBase.h"

#include <fmt/format.h>

#include "core/savedata/BucketRecord.h"
#include "core/savedata/JsonSerializer.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/Utf8.h"
#include "engine/prefs/StoredSettings.h"

namespace TSCore::SaveData {

using engine::Debug;
using engine::StoredSettings;

void BucketBase::AddKeys(KeyBucketMap&) {}

void BucketBase::AddKey(KeyBucketMap& keyBucketDict, const std::string& key) {
    // emplace leaves an existing entry alone, so on a clash the iterator points at the first
    // owner, which the message names.
    auto [it, added] = keyBucketDict.emplace(key, this);
    if (!added)
        Debug::LogError(
            fmt::format("Saved-data key \"{}\" of bucket \"{}\" is already owned by bucket \"{}\"; "
                        "it stays with the first.",
                        key, GetBucketKey(), it->second->GetBucketKey()));
}

void BucketBase::CompareKeysGreater(const JsonObject& serverData, const std::string& param,
                                    const std::string& append) {
    const std::string key = param + append;
    const JsonValue* server = serverData.Find(key);
    const JsonValue* ours = m_data.Find(key);
    // The server can only raise a whole number that both sides hold: 5 here and 8 there gives 8,
    // while 3 there leaves 5.
    if (!server || !ours || !server->IsInt() || !ours->IsInt()) return;
    if (server->AsInt() > ours->AsInt()) {
        m_data.Set(key, *server);
        m_needsSaveToDisk = true;
    }
}

std::optional<JsonObject> BucketBase::GetCompressedData() const {
    auto record = BucketRecord::Encode(m_data, engine::Application::version());
    if (!record) return std::nullopt;
    // Parses the encoded record's own text, so the caller gets the record's outer object and not
    // m_data itself.
    std::optional<JsonValue> decoded = JsonSerializer::JsonDecode(*record);
    if (!decoded || !decoded->IsObject()) return std::nullopt;
    return decoded->AsObject();
}

bool BucketBase::SetValue(const std::string& key, JsonValue value, std::string_view operation) {
    std::string reason;
    // SaveToDisk encodes the table as a whole, so one value that cannot be encoded would keep the
    // entire bucket from being saved. It is refused here instead; an empty reason means accepted.
    if (!engine::IsValidUtf8(key))
        reason = "the key is not valid UTF-8";
    else
        JsonSerializer::CanEncode(value, &reason);
    if (!reason.empty()) {
        Debug::LogError(fmt::format("{}: saved-data bucket \"{}\" refuses key \"{}\": {}; nothing changed.",
                                    operation, GetBucketKey(), engine::PrintableUtf8(key), reason));
        return false;
    }
    m_data.Set(key, std::move(value));
    m_needsSaveToDisk = true;  // even an equal value: writing marks the bucket
    return true;
}

JsonValue BucketBase::GetValue(const std::string& key, const JsonValue& defaultValue, bool& hasKey) const {
    const JsonValue* value = m_data.Find(key);
    // Lets the caller tell a missing key from a stored value that equals the default.
    hasKey = value != nullptr;
    return value ? *value : defaultValue;
}

bool BucketBase::DeleteKey(const std::string& key) {
    if (!m_data.Erase(key)) return false;
    m_needsSaveToDisk = true;
    return true;
}

void BucketBase::DeleteAll() {
    m_data.Clear();
    StoredSettings::DeleteKey(GetBucketKey());
    // The entry is already gone, but the flag makes the next save write a record of the empty
    // table.
    m_needsSaveToDisk = true;
}

bool BucketBase::SaveToDisk() {
    if (!m_needsSaveToDisk) return true;
    std::string error;
    std::optional<std::string> record = BucketRecord::Encode(m_data, engine::Application::version(), &error);
    if (!record) {
        std::string plainError;
        // Second attempt in the plain form; the bucket stays unsaved only if this fails too.
        record = BucketRecord::EncodePlain(m_data, &plainError);
    }
    if (!record) {
        // Its previous stored record stays as it was.
        Debug::LogError(
            fmt::format("Saved-data bucket \"{}\" could not be encoded ({}); it stays unsaved in "
                        "memory.",
                        GetBucketKey(), error));
        // The flag is still set, so the next call tries again.
        return false;
    }
    StoredSettings::SetString(GetBucketKey(), std::move(*record));
    m_needsSaveToDisk = false;
    return true;
}

bool BucketBase::LoadFromDisk() {
    const std::string key = GetBucketKey();
    std::string text = StoredSettings::GetString(key, "");
    // Nothing stored, as on a first run, counts as a successful load and leaves m_data untouched.
    if (text.empty()) return true;
    std::string error;
    std::optional<JsonObject> table = BucketRecord::Decode(text, error);
    if (!table) {
        MoveUnreadableAside(text, error);
        m_data.Clear();
        return false;
    }
    m_data = std::move(*table);
    return true;
}

void BucketBase::MoveUnreadableAside(const std::string& text, const std::string& reason) {
    const std::string key = GetBucketKey();
    // An entry kept aside earlier is never overwritten: later ones get a number.
    std::string aside = UnreadableEntryKey(key);
    // With the plain aside key taken, this tries the suffix "-2", then "-3", until one is free.
    for (int n = 2; StoredSettings::HasKey(aside); ++n)
        aside = fmt::format("{}-{}", UnreadableEntryKey(key), n);
    StoredSettings::SetString(aside, text);
    // Read back before the original is deleted below, so the only copy is never lost to a failed
    // write.
    if (StoredSettings::GetString(aside, "") != text) {
        Debug::LogError(
            fmt::format("Saved-data bucket \"{}\" could not be read ({}) nor copied aside; its stored entry "
                        "is left as it "
                        "is and the bucket starts empty.",
                        key, reason));
        return;
    }
    // Moved, not copied: a bucket this session never writes would otherwise be copied again at every start.
    // Both changes reach storage in the same save.
    StoredSettings::DeleteKey(key);
    Debug::LogError(fmt::format(
        "Saved-data bucket \"{}\" could not be read ({}); its stored entry was moved to \"{}\" and the "
        "bucket starts empty.",
        key, reason, aside));
}

void BucketBase::HandleServerData(const std::string& data) {
    if (data.empty()) return;
    std::string error;
    std::optional<JsonObject> server = BucketRecord::Decode(data, error);
    if (!server) {
        Debug::LogError(
            fmt::format("Server data for bucket \"{}\" could not be read ({}).", GetBucketKey(), error));
        return;
    }
    for (const auto& [key, value] : *server) {
        // Local values win: the server only fills in keys that are absent here and not on the
        // ignore list.
        if (m_data.Contains(key) || m_keysToIgnoreOnServerLoad.count(key)) continue;
        m_data.Set(key, value);
        m_needsSaveToDisk = true;
    }
    // Runs after the merge and gets the undecoded text; empty or unreadable data never gets this
    // far.
    HandleBucketServerData(data);
}

}  // namespace TSCore::SaveData
