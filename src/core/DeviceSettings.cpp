/*
 * Asks a Java plug-in for the device's language and region on every call, caching neither. The
 * language text is rewritten by ConvertLanguageCode; the region is passed on unchanged.
 */
#include "core/DeviceSettings.h"

#include "engine/platform/JavaClass.h"

namespace TSCore {

std::string DeviceSettings::ConvertLanguageCode(const std::string& answer) {
    // Chinese is settled by script before the dash rule: "zh-Hant-TW" gives "zh_Hant".
    if (answer.find("zh") != std::string::npos)
        return answer.find("Hant") != std::string::npos ? "zh_Hant" : "zh_Hans";
    const size_t dash = answer.find('-');
    if (dash == std::string::npos) return answer;
    const std::string first = answer.substr(0, dash);
    const size_t next = answer.find('-', dash + 1);
    // Keeps only the first two parts: "sr-Latn-RS" has dashes at 2 and 7, giving "sr_Latn".
    return first + "_" +
           answer.substr(dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1);
}

std::optional<std::string> DeviceSettings::GetLanguageCode() const {
    auto answer = engine::platform::JavaClass(PLUGIN_CLASS).CallStaticString("GetLanguageCode");
    if (!answer) return std::nullopt;
    return ConvertLanguageCode(*answer);
}

std::optional<std::string> DeviceSettings::GetRegion() const {
    return engine::platform::JavaClass(PLUGIN_CLASS).CallStaticString("GetCountry");
}

}  // namespace TSCore
