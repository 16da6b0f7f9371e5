#pragma once
#include "engine/base/Event.h"

namespace TSCore::UI {
class PopUpBase;
}

namespace TSCore {

// The framework's static event hub. Each raiser does nothing when its event has no listeners.
class CoreEvents {
public:
    CoreEvents() = delete;

    // Open pop-ups listen to it; nothing in this game raises it.
    static engine::Event<void()> SystemBackPressed;
    static engine::Event<void(UI::PopUpBase* popup)> PopupShown;
    static engine::Event<void(UI::PopUpBase* popup)> PopupClosed;
    // High-priority listeners run before saved data is written, low-priority ones after.
    static engine::Event<void(bool pause)> highPriorityOnApplicationPause;
    static engine::Event<void(bool pause)> lowPriorityOnApplicationPause;
    static engine::Event<void()> highPriorityOnApplicationQuit;
    static engine::Event<void()> lowPriorityOnApplicationQuit;
    static engine::Event<void()> newPlayRecorded;

    static void SendSystemBackPressedEvent();
    static void SendPopupShownEvent(UI::PopUpBase* popup);
    static void SendPopupClosedEvent(UI::PopUpBase* popup);
    static void SendHighPriorityOnApplicationPauseEvent(bool pause);
    static void SendLowPriorityOnApplicationPauseEvent(bool pause);
    static void SendHighPriorityOnApplicationQuitEvent();
    static void SendLowPriorityOnApplicationQuitEvent();
    static void SendNewPlayRecordedEvent();
};

}  // namespace TSCore
