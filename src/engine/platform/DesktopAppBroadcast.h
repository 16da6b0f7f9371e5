#pragma once

namespace engine::platform {

// The desktop side of the application-message plug-in. On Android the plug-in hears the device's
// notifications and sends each to the listener object by handler name; here the engine's own
// events take their place and go the same way, through ObjectMessage:
//   Application::lowMemory()          -> _BroadcastUIApplicationDidReceiveMemoryWarningNotification
//   Application::pauseChanged(true)   -> _BroadcastUIApplicationWillResignActiveNotification
//   Application::pauseChanged(false)  -> _BroadcastUIApplicationDidBecomeActiveNotification
//   Application::quitting()           -> _BroadcastUIApplicationWillTerminateNotification
// A run without the listener object (a scene without the framework) sends them to nobody, silently.
// The runner installs it for the whole run; Install twice is one install. Main thread only.
class DesktopAppBroadcast {
public:
    static constexpr const char* LISTENER_OBJECT = "AppDelegateLoudspeaker";

    static void Install();
    static void Uninstall();
    static bool IsInstalled();
};

}  // namespace engine::platform
