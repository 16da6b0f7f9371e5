#include "core/HapticsAccess.h"

#include "core/MissingService.h"
#include "engine/base/Debug.h"
#include "haptics/HapticsManager.h"

// The group lives in the locator (core); its forwarding is built with the service it forwards to,
// so the core layer links without it.
namespace TSCore {

TSHaptics::HapticsManager* HapticsAccess::Service(const char* call) const {
    if (!m_hapticsManager && m_forgotten && !m_reported) {
        m_reported = true;
        engine::Debug::LogWarning(
            "HapticsAccess: the haptics service's object was destroyed; no pulses from now on");
    }
    // A group start-up registered without its service (it could not be built).
    if (!m_hapticsManager && !m_forgotten) MissingService::Report(call, "haptics service", CallSite{call, 0});
    return m_hapticsManager;
}

void HapticsAccess::Trigger(int hapticType) {
    if (TSHaptics::HapticsManager* manager = Service("Haptics.Trigger"))
        manager->Trigger(static_cast<TSHaptics::HapticsManager::HapticType>(hapticType));
}

void HapticsAccess::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType,
                                 bool useRealTime) {
    if (TSHaptics::HapticsManager* manager = Service("Haptics.TriggerBurst"))
        manager->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst,
                              static_cast<TSHaptics::HapticsManager::HapticType>(hapticType), useRealTime);
}

bool HapticsAccess::GetSupported() const {
    const TSHaptics::HapticsManager* manager = Service("Haptics.GetSupported");
    return manager && manager->Supported();
}

bool HapticsAccess::GetEnabled() const {
    const TSHaptics::HapticsManager* manager = Service("Haptics.GetEnabled");
    return manager && manager->Enabled();
}

void HapticsAccess::SetEnabled(bool enabled) {
    if (TSHaptics::HapticsManager* manager = Service("Haptics.SetEnabled")) manager->SetEnabled(enabled);
}

}  // namespace TSCore
