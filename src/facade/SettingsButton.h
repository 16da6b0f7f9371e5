#pragma once
#include "core/BaseBehaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSCore::UI {

// Opens the settings pop-up; bound to a button in the scene.
class SettingsButton : public BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<SettingsButton>& type);
    void OnPress();
};

}  // namespace TSCore::UI
