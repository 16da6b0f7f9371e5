#pragma once
#include "engine/base/Event.h"

namespace TSCore::UI {

// Pop-up counts for whoever shows or hides things while pop-ups are open. Each event carries the
// number of open pop-ups after the change; each raiser does nothing without listeners.
class UIEvents {
public:
    UIEvents() = delete;

    static engine::Event<void(int totalActivePopUps)> PopUpShown;
    static engine::Event<void(int totalActivePopUps)> PopUpClosed;

    static void SendPopUpShownEvent(int totalActivePopUps);
    static void SendPopUpClosedEvent(int totalActivePopUps);
};

}  // namespace TSCore::UI
