#include "core/HapticsAccess.h"

#include "haptics/HapticsManager.h"

// The group lives in the locator (core); its forwarding is built with the service it forwards to,
// so the core layer links without it.
namespace TSCore {

void HapticsAccess::Trigger(int hapticType) {
    if (m_hapticsManager)
        m_hapticsManager->Trigger(static_cast<TSHaptics::HapticsManager::HapticType>(hapticType));
}

void HapticsAccess::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType,
                                 bool useRealTime) {
    if (m_hapticsManager)
        m_hapticsManager->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst,
                                       static_cast<TSHaptics::HapticsManager::HapticType>(hapticType),
                                       useRealTime);
}

bool HapticsAccess::GetSupported() const {
    return m_hapticsManager && m_hapticsManager->Supported();
}

bool HapticsAccess::GetEnabled() const {
    return m_hapticsManager && m_hapticsManager->Enabled();
}

void HapticsAccess::SetEnabled(bool enabled) {
    if (m_hapticsManager) m_hapticsManager->SetEnabled(enabled);
}

}  // namespace TSCore
