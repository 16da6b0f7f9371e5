/*
 * Fits longs and bools into the text and int entries of the stored settings: a long becomes
 * decimal text, a bool becomes 1 or 0, and the getters reverse this.
 */
#include "core/savedata/StoredSettingsExtension.h"

#include <charconv>

#include "engine/prefs/StoredSettings.h"

namespace TSCore::SaveData {

using engine::StoredSettings;

int64_t StoredSettingsExtension::GetLong(const std::string& key, int64_t defaultValue) {
    std::string text = StoredSettings::GetString(key, "");
    if (text.empty()) return defaultValue;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Partly numeric text such as "7x" and numbers beyond 64 bits also give 0, not the default.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void StoredSettingsExtension::SetLong(const std::string& key, int64_t value) {
    StoredSettings::SetString(key, std::to_string(value));
}

bool StoredSettingsExtension::GetBool(const std::string& key, bool defaultValue) {
    // Any stored int other than 1 reads as false.
    return StoredSettings::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void StoredSettingsExtension::SetBool(const std::string& key, bool value) {
    StoredSettings::SetInt(key, value ? 1 : 0);
}

}  // namespace TSCore::SaveData
