#pragma once

namespace TSHaptics {

// The device side of haptics: one support answer and one pulse.
class HapticsBase {
public:
    virtual ~HapticsBase() = default;
    virtual bool IsSupported() = 0;
    // `type` is the requested feel (HapticsManager::HapticType as an int); the answer is
    // reserved and 0 today.
    virtual int Trigger(int type) = 0;
};

}  // namespace TSHaptics
