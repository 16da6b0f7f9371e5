#pragma once
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"

namespace TSCore::UI {

// Base of every full screen kept on the screen stack. Its two actions are bound to the screen's
// back button and to a click on the dimmed background.
class Screen : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Screen>& type);

    // Both pop the screen stack.
    virtual void OnBackPressed();
    virtual void OnBlackClicked();
};

}  // namespace TSCore::UI
