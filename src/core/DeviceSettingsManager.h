#pragma once
#include <optional>
#include <string>

#include "core/BaseBehaviour.h"
#include "core/DeviceSettings.h"
#include "engine/content/TypeBuilder.h"

namespace TSCore {

// Start-up's holder of the device settings, on the persistent object "DeviceSettingsManager".
// The platform object is made with the component, so it answers from the first call.
class DeviceSettingsManager : public BaseBehaviour {
public:
    static constexpr const char* OBJECT_NAME = "DeviceSettingsManager";

    static void Describe(engine::TypeBuilder<DeviceSettingsManager>& type);

    std::optional<std::string> GetLanguageCode() const { return m_deviceSettings.GetLanguageCode(); }
    std::optional<std::string> GetRegion() const { return m_deviceSettings.GetRegion(); }
    const DeviceSettings& deviceSettings() const { return m_deviceSettings; }

private:
    DeviceSettings m_deviceSettings;
};

}  // namespace TSCore
