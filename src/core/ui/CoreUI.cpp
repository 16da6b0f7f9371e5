/*
 * Opens the information pop-up from the delegate's template and hands out the delegate's canvas;
 * both ask Delegate() on each call, so a destroyed delegate counts as none.
 */
#include "core/ui/CoreUI.h"

#include "core/ui/PopUpInfo.h"
#include "engine/base/Debug.h"

namespace TSCore::UI {

void CoreUI::Initialise(IDelegate* del) {
    m_delegate = del;
}

CoreUI::IDelegate* CoreUI::Delegate() const {
    return m_delegate.GetOrReportLost(
        "CoreUI: the CoreUIInterface's object was destroyed; no pop-up opens until Initialise is called "
        "again");
}

PopUpInfo* CoreUI::ShowInfoPopUp(PopUpBase::ClosedCallback closedCallback,
                                 const std::string& overrideBodyText) {
    IDelegate* del = Delegate();
    if (!del) {
        engine::Debug::LogError("CoreUI.ShowInfoPopUp: no CoreUIInterface set");
        return nullptr;
    }
    PopUpInfo* popup = PopUpBase::ShowPopup<PopUpInfo>(del->GetInfoPopUp(), std::move(closedCallback));
    // Init runs once ShowPopup has already opened the pop-up; null means the template, the pop-up
    // canvas or the PopUpInfo component was missing.
    if (popup) popup->Init(overrideBodyText);
    return popup;
}

engine::Canvas* CoreUI::GetCanvas() const {
    IDelegate* del = Delegate();
    return del ? del->GetCanvas() : nullptr;
}

}  // namespace TSCore::UI
