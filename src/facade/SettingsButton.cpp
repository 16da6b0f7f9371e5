/*
 * Exposes OnPress by name to the type system and answers it by showing the settings pop-up from
 * its prefab path.
 */
#include "facade/SettingsButton.h"

#include "engine/content/TypeBuilder.h"
#include "facade/PopUpSettings.h"

namespace TSCore::UI {

void SettingsButton::Describe(engine::TypeBuilder<SettingsButton>& type) {
    type.Base<engine::Behaviour>();
    type.Method("OnPress", &SettingsButton::OnPress);
}

void SettingsButton::OnPress() {
    PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::PREFAB_NAME);
}

}  // namespace TSCore::UI
