/*
 * Registers the component with the content system, adding no fields.
 */
#include "core/DeviceSettingsManager.h"

namespace TSCore {

void DeviceSettingsManager::Describe(engine::TypeBuilder<DeviceSettingsManager>& type) {
    type.Base<engine::Behaviour>();
}

}  // namespace TSCore
