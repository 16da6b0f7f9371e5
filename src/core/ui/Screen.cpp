/*
 * Both handlers, registered by name for binding, pop the manager's top screen, whichever screen
 * received the input; without a manager they do nothing.
 */
#include "core/ui/Screen.h"

#include "core/ui/ScreenManager.h"

namespace TSCore::UI {

void Screen::Describe(engine::TypeBuilder<Screen>& type) {
    type.Base<engine::Behaviour>();
    type.Method("OnBackPressed", &Screen::OnBackPressed);
    type.Method("OnBlackClicked", &Screen::OnBlackClicked);
}

void Screen::OnBackPressed() {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->PopScreen();
}

void Screen::OnBlackClicked() {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->PopScreen();
}

}  // namespace TSCore::UI
