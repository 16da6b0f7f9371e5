/*
 * Gives the framework's static events their storage and raises them, each raiser passing its
 * argument straight to its own event. Pause and quit come as a high-priority and a low-priority
 * event, and nothing here ties the two together: the sender has to raise the high one first and
 * the low one after its save.
 */
#include "core/CoreEvents.h"

namespace TSCore {

// Constant-initialised, so they are usable from any other static initialiser.
constinit engine::Event<void()> CoreEvents::SystemBackPressed;
constinit engine::Event<void(UI::PopUpBase*)> CoreEvents::PopupShown;
constinit engine::Event<void(UI::PopUpBase*)> CoreEvents::PopupClosed;
constinit engine::Event<void(bool)> CoreEvents::highPriorityOnApplicationPause;
constinit engine::Event<void(bool)> CoreEvents::lowPriorityOnApplicationPause;
constinit engine::Event<void()> CoreEvents::highPriorityOnApplicationQuit;
constinit engine::Event<void()> CoreEvents::lowPriorityOnApplicationQuit;
constinit engine::Event<void()> CoreEvents::newPlayRecorded;

void CoreEvents::SendSystemBackPressedEvent() {
    SystemBackPressed.Raise();
}
void CoreEvents::SendPopupShownEvent(UI::PopUpBase* popup) {
    PopupShown.Raise(popup);
}
void CoreEvents::SendPopupClosedEvent(UI::PopUpBase* popup) {
    PopupClosed.Raise(popup);
}
// Reaches the high-priority listeners only; the low-priority ones hear of the pause once the
// caller sends theirs as well.
void CoreEvents::SendHighPriorityOnApplicationPauseEvent(bool pause) {
    highPriorityOnApplicationPause.Raise(pause);
}
void CoreEvents::SendLowPriorityOnApplicationPauseEvent(bool pause) {
    lowPriorityOnApplicationPause.Raise(pause);
}
void CoreEvents::SendHighPriorityOnApplicationQuitEvent() {
    highPriorityOnApplicationQuit.Raise();
}
void CoreEvents::SendLowPriorityOnApplicationQuitEvent() {
    lowPriorityOnApplicationQuit.Raise();
}
void CoreEvents::SendNewPlayRecordedEvent() {
    newPlayRecorded.Raise();
}

}  // namespace TSCore
