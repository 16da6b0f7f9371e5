/*
 * Passes open pop-up counts to listeners through static events, which constinit readies before
 * dynamic initialisers could subscribe.
 */
#include "core/ui/UIEvents.h"

namespace TSCore::UI {

constinit engine::Event<void(int)> UIEvents::PopUpShown;
constinit engine::Event<void(int)> UIEvents::PopUpClosed;

void UIEvents::SendPopUpShownEvent(int totalActivePopUps) {
    PopUpShown.Raise(totalActivePopUps);
}
void UIEvents::SendPopUpClosedEvent(int totalActivePopUps) {
    PopUpClosed.Raise(totalActivePopUps);
}

}  // namespace TSCore::UI
