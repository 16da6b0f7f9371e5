/*
 * Turns platform messages into static events that the rest of the program can subscribe to.
 * Describe binds each handler under a text name, the plug-in calls the handler by that name, and
 * the handler raises the matching event with the token, payload or url it was given, if there is
 * one. No message is stored on the way, so a listener has to subscribe before the message arrives.
 * SetReadyForMessages opens the flow: it raises the ready event and then starts the plug-in.
 */
#include "core/AppDelegateLoudspeaker.h"

#include "engine/platform/JavaClass.h"

namespace TSCore {

// The events are static, so subscriptions belong to the class and not to one instance: a listener
// needs no pointer to the component, and the events outlive it.
engine::Event<void(const std::string&)> AppDelegateLoudspeaker::RegisteredForRemoteNotifications;
engine::Event<void()> AppDelegateLoudspeaker::FailedToRegisterForRemoteNotifications;
engine::Event<void(const std::string&)> AppDelegateLoudspeaker::ReceivedRemoteNotification;
engine::Event<void()> AppDelegateLoudspeaker::ReceivedLocalNotification;
engine::Event<void(const std::string&)> AppDelegateLoudspeaker::OpenURL;
engine::Event<void()> AppDelegateLoudspeaker::ReceivedMemoryWarning;
engine::Event<void()> AppDelegateLoudspeaker::SignificantTimeChange;
engine::Event<void()> AppDelegateLoudspeaker::WillChangeStatusBarFrame;
engine::Event<void()> AppDelegateLoudspeaker::WillChangeStatusBarOrientation;
engine::Event<void()> AppDelegateLoudspeaker::ApplicationDidFinishLaunching;
engine::Event<void()> AppDelegateLoudspeaker::ApplicationDidBecomeActive;
engine::Event<void()> AppDelegateLoudspeaker::ApplicationWillResignActive;
engine::Event<void()> AppDelegateLoudspeaker::ApplicationWillTerminate;
// Raised by SetReadyForMessages and not by a bound handler, so it has no entry in Describe.
engine::Event<void()> AppDelegateLoudspeaker::ApplicationReadyToRecieveMessages;

void AppDelegateLoudspeaker::Describe(engine::TypeBuilder<AppDelegateLoudspeaker>& type) {
    type.Base<engine::Behaviour>();
    using A = AppDelegateLoudspeaker;
    // The string is what delivery by name depends on, and the compiler checks only the member
    // pointer. A changed or mistyped string still builds, but messages sent under the old name no
    // longer find their handler.
    type.Method("_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification",
                &A::_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification);
    type.Method("_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification",
                &A::_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification);
    type.Method("_BroadcastUIApplicationDidReceiveRemoteNotificationNotification",
                &A::_BroadcastUIApplicationDidReceiveRemoteNotificationNotification);
    type.Method("_BroadcastUIApplicationDidReceiveLocalNotificationNotification",
                &A::_BroadcastUIApplicationDidReceiveLocalNotificationNotification);
    type.Method("_BroadcastUIApplicationDidOpenURL", &A::_BroadcastUIApplicationDidOpenURL);
    type.Method("_BroadcastUIApplicationDidReceiveMemoryWarningNotification",
                &A::_BroadcastUIApplicationDidReceiveMemoryWarningNotification);
    type.Method("_BroadcastUIApplicationSignificantTimeChangeNotification",
                &A::_BroadcastUIApplicationSignificantTimeChangeNotification);
    type.Method("_BroadcastUIApplicationWillChangeStatusBarFrameNotification",
                &A::_BroadcastUIApplicationWillChangeStatusBarFrameNotification);
    type.Method("_BroadcastUIApplicationWillChangeStatusBarOrientationNotification",
                &A::_BroadcastUIApplicationWillChangeStatusBarOrientationNotification);
    type.Method("_BroadcastUIApplicationDidFinishLaunchingNotification",
                &A::_BroadcastUIApplicationDidFinishLaunchingNotification);
    type.Method("_BroadcastUIApplicationDidBecomeActiveNotification",
                &A::_BroadcastUIApplicationDidBecomeActiveNotification);
    type.Method("_BroadcastUIApplicationWillResignActiveNotification",
                &A::_BroadcastUIApplicationWillResignActiveNotification);
    type.Method("_BroadcastUIApplicationWillTerminateNotification",
                &A::_BroadcastUIApplicationWillTerminateNotification);
}

void AppDelegateLoudspeaker::SetReadyForMessages() {
    // Raised before the plug-in starts, so that listeners can finish their setup, such as
    // subscribing to the other events, before the start can cause a delivery.
    ApplicationReadyToRecieveMessages.Raise();
    engine::platform::JavaClass(PLUGIN_CLASS).CallStatic("Start");
}

void AppDelegateLoudspeaker::_BroadcastUIApplicationDidRegisterForRemoteNotificationsNotification(
    const std::string& token) {
    RegisteredForRemoteNotifications.Raise(token);
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationDidFailToRegisterForRemoteNotificationsNotification() {
    FailedToRegisterForRemoteNotifications.Raise();
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationDidReceiveRemoteNotificationNotification(
    const std::string& payload) {
    // The payload goes out as the raw text received, so each listener has to parse it and cope
    // with empty or malformed input itself.
    ReceivedRemoteNotification.Raise(payload);
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationDidReceiveLocalNotificationNotification() {
    ReceivedLocalNotification.Raise();
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationDidOpenURL(const std::string& url) {
    // The url is passed on unparsed: a message bound to this handler with the text "x" ends as
    // OpenURL.Raise("x").
    OpenURL.Raise(url);
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationDidReceiveMemoryWarningNotification() {
    ReceivedMemoryWarning.Raise();
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationSignificantTimeChangeNotification() {
    SignificantTimeChange.Raise();
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationWillChangeStatusBarFrameNotification() {
    WillChangeStatusBarFrame.Raise();
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationWillChangeStatusBarOrientationNotification() {
    WillChangeStatusBarOrientation.Raise();
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationDidFinishLaunchingNotification() {
    ApplicationDidFinishLaunching.Raise();
}
// Becoming active and resigning are separate events with no state kept between them, so a listener
// that needs the current state has to record it.
void AppDelegateLoudspeaker::_BroadcastUIApplicationDidBecomeActiveNotification() {
    ApplicationDidBecomeActive.Raise();
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationWillResignActiveNotification() {
    ApplicationWillResignActive.Raise();
}
void AppDelegateLoudspeaker::_BroadcastUIApplicationWillTerminateNotification() {
    ApplicationWillTerminate.Raise();
}

}  // namespace TSCore
