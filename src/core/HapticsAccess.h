#pragma once

namespace TSHaptics {
class HapticsManager;
}

namespace TSCore {

// The haptics service as the locator hands it out; it forwards to the service and keeps no state
// of its own.
class HapticsAccess {
public:
    // Fills the field only while it is still empty.
    explicit HapticsAccess(TSHaptics::HapticsManager* hapticsManager);
    HapticsAccess(const HapticsAccess&) = delete;
    HapticsAccess& operator=(const HapticsAccess&) = delete;

    TSHaptics::HapticsManager* GetHapticsManager() const { return m_hapticsManager; }

private:
    TSHaptics::HapticsManager* m_hapticsManager = nullptr;
};

}  // namespace TSCore
