#pragma once
#include <cstdint>
#include <string>

namespace TSCore::SaveData {

// 64-bit whole numbers and bools on top of the engine's stored settings, which hold only 32-bit
// whole numbers, floats and text.
class StoredSettingsExtension {
public:
    // The default when the key is absent or empty; 0 when the text is not a whole number.
    static int64_t GetLong(const std::string& key, int64_t defaultValue = 0);
    static void SetLong(const std::string& key, int64_t value);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetBool(const std::string& key, bool value);
};

}  // namespace TSCore::SaveData
