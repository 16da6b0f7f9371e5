#pragma once
#include <optional>
#include <string>

namespace TSCore {

// The platform's device-settings object: language and region from the plug-in class
// "com.tesselplugins.devicesettings.DeviceLocation" (static methods, text results). An answer the
// plug-in cannot give is null, with the bridge's error line.
class DeviceSettings {
public:
    static constexpr const char* PLUGIN_CLASS = "com.tesselplugins.devicesettings.DeviceLocation";

    // "GetLanguageCode" converted to the framework's form: "zh..." -> "zh_Hant" or "zh_Hans",
    // "pt-BR" -> "pt_BR", "en" -> "en".
    std::optional<std::string> GetLanguageCode() const;
    // "GetCountry" as the plug-in answers it.
    std::optional<std::string> GetRegion() const;

    static std::string ConvertLanguageCode(const std::string& pluginAnswer);
};

}  // namespace TSCore
