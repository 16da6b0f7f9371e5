#pragma once

namespace TSHaptics {
class HapticsManager;
}

namespace TSCore {

// The haptics service as the locator hands it out; it forwards to the service and keeps no state
// of its own. Without a service every call does nothing and the questions answer false. The
// forwarding is defined with the service (src/haptics), so this layer links without it. The
// service is a scene component this layer cannot see as one, so it drops itself from here when
// its object is destroyed; the group then answers as without a service, with one warning.
class HapticsAccess {
public:
    // Fills the field only while it is still empty.
    explicit HapticsAccess(TSHaptics::HapticsManager* hapticsManager) {
        if (!m_hapticsManager) m_hapticsManager = hapticsManager;
    }
    HapticsAccess(const HapticsAccess&) = delete;
    HapticsAccess& operator=(const HapticsAccess&) = delete;

    TSHaptics::HapticsManager* GetHapticsManager() const { return m_hapticsManager; }
    // The service going away: every later call does nothing.
    void Forget(const TSHaptics::HapticsManager* hapticsManager) {
        if (hapticsManager && hapticsManager == m_hapticsManager) {
            m_hapticsManager = nullptr;
            m_forgotten = true;
        }
    }

    // hapticType: a HapticsManager::HapticType as an int (2 = MEDIUM).
    void Trigger(int hapticType);
    void TriggerBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f, int hapticType = 2,
                      bool useRealTime = false);
    bool GetSupported() const;
    bool GetEnabled() const;
    void SetEnabled(bool enabled);

private:
    // The service, or null (with the warning once) after it has gone.
    // The service, or null after saying once per operation that there is none.
    TSHaptics::HapticsManager* Service(const char* call) const;

    TSHaptics::HapticsManager* m_hapticsManager = nullptr;
    bool m_forgotten = false;
    mutable bool m_reported = false;
};

}  // namespace TSCore
