/*
 * Reports the connection state and looks up the force-connection pop-up when offline, while
 * letting play go ahead regardless. Initialise supplies the pop-up source.
 */
#include "core/NetworkSettingsManager.h"

namespace TSCore {

void NetworkSettingsManager::Initialise(UI::CoreUI::IDelegate* popUpSource) {
    m_popUpSource = popUpSource;
    // Only an engine object can be tracked by a Ref; for another kind of source the caller must
    // keep it alive.
    auto* object = dynamic_cast<engine::Object*>(popUpSource);
    m_popUpSourceIsObject = object != nullptr;
    m_popUpSourceObject = object;
    m_networkSettings = std::make_unique<NetworkSettings>();
}

bool NetworkSettingsManager::CheckCanPlay(Callback closeCallback) {
    (void)closeCallback;  // never called: play is never refused
    if (IsAirplaneMode())
        if (UI::CoreUI::IDelegate* source = PopUpSource()) (void)source->GetForceConnectionPopUp();
    return true;
}

UI::CoreUI::IDelegate* NetworkSettingsManager::PopUpSource() const {
    // An empty Ref means "destroyed" only if the source was an object.
    if (m_popUpSourceIsObject && !m_popUpSourceObject) return nullptr;
    return m_popUpSource;
}

bool NetworkSettingsManager::IsAirplaneMode() const {
    return m_networkSettings ? m_networkSettings->IsAirplaneMode() : NetworkSettings().IsAirplaneMode();
}

}  // namespace TSCore
