#pragma once
#include "engine/platform/JavaObject.h"
#include "haptics/HapticsBase.h"

namespace TSHaptics {

// Pulses through the player's view: every pulse is the virtual-key feedback
// (android.view.HapticFeedbackConstants.VIRTUAL_KEY passed to performHapticFeedback). On the
// desktop the same calls reach the bridge's stand-ins, which rumble a controller and record the
// pulse; there the requested type also shapes the rumble (see HapticsAndroid.cpp).
class HapticsAndroid final : public HapticsBase {
public:
    static constexpr const char* FEEDBACK_CLASS = "android.view.HapticFeedbackConstants";
    static constexpr const char* FEEDBACK_FIELD = "VIRTUAL_KEY";
    static constexpr const char* FEEDBACK_METHOD = "performHapticFeedback";
    // Devices with less memory than this are too weak for the call to feel right.
    static constexpr int MIN_SYSTEM_MEMORY_MB = 1024;

    HapticsAndroid();

    bool IsSupported() override;
    int Trigger(int type) override;

    int HapticFeedbackConstantsKey() const { return m_hapticFeedbackConstantsKey; }
    const engine::platform::JavaObject& PlayerView() const { return m_playerView; }

private:
    int m_hapticFeedbackConstantsKey = 0;
    engine::platform::JavaObject m_playerView;
};

}  // namespace TSHaptics
