#include "core/HapticsAccess.h"

#include "engine/base/Debug.h"
#include "haptics/HapticsManager.h"

// The group lives in the locator (core); its forwarding is built with the service it forwards to,
// so the core layer links without it.
namespace TSCore {

TSHaptics::HapticsManager* HapticsAccess::Service() const {
    if (!m_hapticsManager && m_forgotten && !m_reported) {
        m_reported = true;
        engine::Debug::LogWarning(
            "HapticsAccess: the haptics service's object was destroyed; no pulses from now on");
    }
    return m_hapticsManager;
}

void HapticsAccess::Trigger(int hapticType) {
    if (TSHaptics::HapticsManager* manager = Service())
        manager->Trigger(static_cast<TSHaptics::HapticsManager::HapticType>(hapticType));
}

void HapticsAccess::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType,
                                 bool useRealTime) {
    if (TSHaptics::HapticsManager* manager = Service())
        manager->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst,
                              static_cast<TSHaptics::HapticsManager::HapticType>(hapticType), useRealTime);
}

bool HapticsAccess::GetSupported() const {
    const TSHaptics::HapticsManager* manager = Service();
    return manager && manager->Supported();
}

bool HapticsAccess::GetEnabled() const {
    const TSHaptics::HapticsManager* manager = Service();
    return manager && manager->Enabled();
}

void HapticsAccess::SetEnabled(bool enabled) {
    if (TSHaptics::HapticsManager* manager = Service()) manager->SetEnabled(enabled);
}

}  // namespace TSCore
