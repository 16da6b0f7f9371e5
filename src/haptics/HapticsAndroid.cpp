#include "haptics/HapticsAndroid.h"

#include <array>

#include "engine/platform/DesktopHaptics.h"
#include "engine/platform/JavaClass.h"
#include "engine/platform/SystemInfo.h"
#include "haptics/HapticsManager.h"

namespace TSHaptics {

namespace {

#ifndef __ANDROID__
// A controller can tell a tap from a thud, so the requested feel picks a shape there: stronger and
// longer for the heavy kinds, two taps for success and warning. The device call stays one
// virtual-key pulse whatever is asked.
engine::platform::DesktopHaptics::Shape ShapeFor(int type) {
    using Type = HapticsManager::HapticType;
    using Shape = engine::platform::DesktopHaptics::Shape;
    switch (static_cast<Type>(type)) {
        case Type::SELECTION:
            return Shape{1, 15, 0, 0.3f};
        case Type::LIGHT:
            return Shape{1, 20, 0, 0.35f};
        case Type::MEDIUM:
            return Shape{1, 30, 0, 0.55f};
        case Type::HEAVY:
            return Shape{1, 80, 0, 1.0f};
        case Type::NOTIFICATION:
            return Shape{1, 40, 0, 0.6f};
        case Type::SUCCESS:
            return Shape{2, 30, 70, 0.6f};
        case Type::WARNING:
            return Shape{2, 45, 90, 0.8f};
        case Type::FAIL:
            return Shape{1, 120, 0, 1.0f};
    }
    return Shape{};
}
#endif

}  // namespace

HapticsAndroid::HapticsAndroid() {
    engine::platform::JavaClass constants(FEEDBACK_CLASS);
    m_hapticFeedbackConstantsKey = constants.GetStaticInt(FEEDBACK_FIELD).value_or(0);
    engine::platform::JavaClass player(engine::platform::JavaClass::PLAYER_CLASS);
    engine::platform::JavaObject activity = player.GetStaticObject("currentActivity");
    if (!activity.IsNull()) m_playerView = activity.GetObjectField("playerView");
}

bool HapticsAndroid::IsSupported() {
    return engine::SystemInfo::systemMemorySize() >= MIN_SYSTEM_MEMORY_MB;
}

int HapticsAndroid::Trigger(int type) {
#ifndef __ANDROID__
    engine::platform::DesktopHaptics::SetNextShape(ShapeFor(type));
#else
    (void)type;
#endif
    // The call's answer (whether the view performed it) is not acted on: there is nothing to fall
    // back to.
    const std::array<engine::platform::JavaValue, 1> args{m_hapticFeedbackConstantsKey};
    m_playerView.Call(FEEDBACK_METHOD, args);
    return 0;
}

}  // namespace TSHaptics
