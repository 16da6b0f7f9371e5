/*
 * Forwards the engine's low-memory, pause and quit events to the listener object as named
 * messages. One flag guards both Install and Uninstall, so each handler is subscribed at most once
 * and repeated calls do nothing.
 */
#include "engine/platform/DesktopAppBroadcast.h"

#include "engine/app/Application.h"
#include "engine/content/ObjectMessage.h"

namespace engine::platform {

namespace {
bool s_installed = false;

void Deliver(const char* handler) {
    // DontRequireReceiver is what lets a scene without the listener pass without an error.
    ObjectMessage::Send(DesktopAppBroadcast::LISTENER_OBJECT, handler, std::nullopt,
                        SendMessageOptions::DontRequireReceiver);
}

void OnLowMemory() {
    Deliver("_BroadcastUIApplicationDidReceiveMemoryWarningNotification");
}
void OnPauseChanged(bool paused) {
    Deliver(paused ? "_BroadcastUIApplicationWillResignActiveNotification"
                   : "_BroadcastUIApplicationDidBecomeActiveNotification");
}
void OnQuitting() {
    Deliver("_BroadcastUIApplicationWillTerminateNotification");
}
}  // namespace

void DesktopAppBroadcast::Install() {
    if (s_installed) return;
    s_installed = true;
    Application::lowMemory().Subscribe(&OnLowMemory);
    Application::pauseChanged().Subscribe(&OnPauseChanged);
    Application::quitting().Subscribe(&OnQuitting);
}

void DesktopAppBroadcast::Uninstall() {
    if (!s_installed) return;
    s_installed = false;
    // Unsubscribing passes the same function pointers that Install subscribed, so a handler added
    // there needs its line here too.
    Application::lowMemory().Unsubscribe(&OnLowMemory);
    Application::pauseChanged().Unsubscribe(&OnPauseChanged);
    Application::quitting().Unsubscribe(&OnQuitting);
}

bool DesktopAppBroadcast::IsInstalled() {
    return s_installed;
}

}  // namespace engine::platform
