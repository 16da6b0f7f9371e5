#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/JavaDesktopObject.h"
#include "engine/platform/JavaObject.h"

namespace engine::platform {

// A Java class by its full name ("android.view.HapticFeedbackConstants"), for the framework's calls
// into the device: static fields, the objects they hold and static methods. A class that cannot be
// found answers nothing, with one error line per use; nothing throws. Main thread only.
//
// On the desktop every class is a registered stand-in that answers from this machine. Built in:
//   android.view.HapticFeedbackConstants   VIRTUAL_KEY (1)
//   org.tessel.engine.TesselPlayer         currentActivity -> field playerView -> the view, whose
//                                          performHapticFeedback(int) pulses through DesktopHaptics
//   com.tesselplugins.devicesettings.DeviceLocation
//                                          GetLanguageCode() and GetCountry(): the process locale
//                                          (LC_ALL, LC_MESSAGES, LANG) as the plug-in gives it,
//                                          "pt_BR.UTF-8" -> "pt-BR" and "BR"; "C", "POSIX" or none
//                                          -> "en" and ""
//   com.tesselplugins.apploudspeaker.Broadcast
//                                          Start(): nothing; on the desktop the engine's own events
//                                          reach the listener through DesktopAppBroadcast
// Tests may register more, or replace these.
class JavaClass {
public:
    // The name of the engine's player class, whose static currentActivity is the running activity.
    static constexpr const char* PLAYER_CLASS = "org.tessel.engine.TesselPlayer";

    explicit JavaClass(std::string name);

    const std::string& name() const { return m_name; }
    bool Exists() const { return m_statics != nullptr; }

    std::optional<JavaValue> GetStatic(std::string_view field) const;
    // A static int field; nullopt (error logged) when it is missing or not an int.
    std::optional<int32_t> GetStaticInt(std::string_view field) const;
    JavaObject GetStaticObject(std::string_view field) const;

    // Calls a static method; nullopt when it does not exist (error logged) or gives no result.
    std::optional<JavaValue> CallStatic(std::string_view method, std::span<const JavaValue> args = {}) const;
    // A static method with a text result; nullopt (error logged) when it is missing or answers
    // something else.
    std::optional<std::string> CallStaticString(std::string_view method,
                                                std::span<const JavaValue> args = {}) const;

    static void RegisterDesktopStandIn(const std::string& name, std::shared_ptr<JavaDesktopObject> statics);
    // Back to the built-in stand-ins only.
    static void ResetDesktopStandIns();

private:
    std::string m_name;
    std::shared_ptr<JavaDesktopObject> m_statics;
};

}  // namespace engine::platform
