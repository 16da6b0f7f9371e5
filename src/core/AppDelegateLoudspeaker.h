#pragma once
#include <string>

#include "core/BaseBehaviour.h"
#include "engine/base/Event.h"
#include "engine/content/TypeBuilder.h"

namespace TSCore {

// The platform message listener, on the persistent object "AppDelegateLoudspeaker". The platform
// plug-in delivers each application message by calling the handler of that name on this object
// (engine::ObjectMessage, so every handler is described as a bindable method); each handler
// re-raises the message as a static event, which does nothing without listeners.
class AppDelegateLoudspeaker : public BaseBehaviour {
public:
    static constexpr const char* OBJECT_NAME = "AppDelegateLoudspeaker";
    static constexpr const char* PLUGIN_CLASS = "com.tesselplugins.apploudspeaker.Broadcast";

    static void Describe(engine::TypeBuilder<AppDelegateLoudspeaker>& type);

    static engine::Event<void(const std::string& token)> RegisteredForRemoteNotifications;
    static engine::Event<void()> FailedToRegisterForRemoteNotifications;
    static engine::Event<void(const std::string& payload)> ReceivedRemoteNotification;
    static engine::Event<void()> ReceivedLocalNotification;
    static engine::Event<void(const std::string& url)> OpenURL;
    static engine::Event<void()> ReceivedMemoryWarning;
    static engine::Event<void()> SignificantTimeChange;
    static engine::Event<void()> WillChangeStatusBarFrame;
    static engine::Event<void()> WillChangeStatusBarOrientation;
    static engine::Event<void()> ApplicationDidFinishLaunching;
    static engine::Event<void()> ApplicationDidBecomeActive;
    static engine::Event<void()> ApplicationWillResignActive;
    static engine::Event<void()> ApplicationWillTerminate;
    static engine::Event<void()> ApplicationReadyToRecieveMessages;

    // Raises the ready event, then starts the plug-in (its static "Start").
    void SetReadyForMessages();

    void _BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification(const std::string& token);
    void _BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification();
    void _BroadcastUIApplicationDidReceiveRemoteNotificationNotification(const std::string& payload);
    void _BroadcastUIApplicationDidReceiveLocalNotificationNotification();
    void _BroadcastUIApplicationDidOpenURL(const std::string& url);
    void _BroadcastUIApplicationDidReceiveMemoryWarningNotification();
    void _BroadcastUIApplicationSignificantTimeChangeNotification();
    void _BroadcastUIApplicationWillChangeStatusBarFrameNotification();
    void _BroadcastUIApplicationWillChangeStatusBarOrientationNotification();
    void _BroadcastUIApplicationDidFinishLaunchingNotification();
    void _BroadcastUIApplicationDidBecomeActiveNotification();
    void _BroadcastUIApplicationWillResignActiveNotification();
    void _BroadcastUIApplicationWillTerminateNotification();
};

}  // namespace TSCore
