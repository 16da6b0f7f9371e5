/*
 * Treats an unreachable internet as airplane mode; the device's own switch is not read.
 */
#include "core/NetworkSettings.h"

#include "engine/app/Application.h"

namespace TSCore {

bool NetworkSettings::IsAirplaneMode() const {
    return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}

}  // namespace TSCore
