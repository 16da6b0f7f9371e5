#pragma once
#include <memory>

#include "core/BaseBehaviour.h"
#include "engine/base/Delegate.h"
#include "engine/content/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "haptics/HapticsBase.h"

namespace engine {
class GameObject;
}

namespace TSHaptics {

// Short vibration feedback: one pulse, or a burst of pulses with random gaps. It honours the
// player's switch ("haptic_enabled" in saved data, read at every use so a change applies at once)
// and pulses only on devices found capable once, at Initialise. Start-up puts it on its own
// persistent object named "Haptics" (Create) and hands it to the locator's haptics group.
class HapticsManager : public TSCore::BaseBehaviour {
public:
    enum class HapticType {
        SELECTION = 0,
        LIGHT = 1,
        MEDIUM = 2,
        HEAVY = 3,
        NOTIFICATION = 4,
        SUCCESS = 5,
        WARNING = 6,
        FAIL = 7
    };
    static constexpr const char* OBJECT_NAME = "Haptics";
    // A control with this tag gets no automatic pulse when pressed.
    static constexpr const char* DONT_TRIGGER_HAPTIC_TAG = "DontTriggerHaptic";
    // The user interface's currently selected object when it carries a selectable control, else
    // null. By default the event system's; tests may replace it, null restores the default.
    using SelectedControlQuery = engine::Delegate<engine::GameObject*()>;
    static void SetSelectedControlQuery(SelectedControlQuery query);

    static void Describe(engine::TypeBuilder<HapticsManager>& type);

    // The object "Haptics", kept across scene loads, with an initialised manager on it.
    static HapticsManager* Create();

    // Makes the device adapter and asks it, once, whether haptics are supported.
    void Initialise();
    // The same with a given adapter (another platform, or tests).
    void Initialise(std::unique_ptr<HapticsBase> haptics);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Supported() const { return m_supported; }

    // One pulse, when supported and enabled.
    void Trigger(HapticType type);
    // `hapticBurstAmount` pulses, each followed by a wait of timeBetweenHapticsBurst × r (r uniform in
    // [0, 1)), in game time unless useRealTime. The switch is checked at every pulse.
    void TriggerBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f,
                      HapticType hapticType = HapticType::MEDIUM, bool useRealTime = false);
    engine::Routine PlayBurstSequence(int hapticBurstAmount, float timeBetweenHaptics, HapticType hapticType,
                                      bool useRealTime);

    HapticsBase* haptics() const { return m_haptics.get(); }

protected:
    // A SELECTION pulse, through the locator's haptics group, when the primary touch went down on a
    // selectable control this frame.
    void Update() override;
    // Drops this service from the locator's haptics group, which outlives it.
    void HandleDestroy() override;

private:
    std::unique_ptr<HapticsBase> m_haptics;
    bool m_supported = false;
};

}  // namespace TSHaptics
