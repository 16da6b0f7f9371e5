/*
 * Copies the engine's finger states once a frame and answers touch queries from that copy.
 * Initialise sizes the state lists and subscribes to the pop-up events, whose handlers keep the
 * list of open blocking pop-ups. Queries go through Answer, which applies the range check and the
 * blocking rules at the time of the call, so a pop-up opened mid-frame blocks at once.
 */
#include "core/TSInputController.h"

#include <algorithm>
#include <typeinfo>

#include "core/CoreEvents.h"
#include "core/CoreInputInterface.h"
#include "core/ui/PopUpBase.h"
#include "engine/input/Input.h"

namespace TSCore {

void TSInputController::Describe(engine::TypeBuilder<TSInputController>& type) {
    type.Base<engine::Behaviour>();
}

void TSInputController::Initialise(const CoreInputInterface* inputInterface) {
    // The finger count and the three lists below must change together, since Update indexes the
    // lists up to this count without a check. A negative setting becomes 0.
    m_maxFingerCount = inputInterface ? std::max(0, inputInterface->GetMaxFingerCount()) : 0;
    m_stopInputDuringAds = inputInterface && inputInterface->GetStopInputDuringAds();
    m_popUpsToStopInput.clear();
    if (inputInterface) m_popUpsToStopInput = inputInterface->GetPopUpsToStopInput();
    const size_t count = static_cast<size_t>(m_maxFingerCount);
    m_mouseDown.assign(count, false);
    m_mouseDownThisFrame.assign(count, false);
    m_mouseUpThisFrame.assign(count, false);
    // A repeated Initialise replaces the settings but must not subscribe twice, or one shown
    // pop-up would be listed twice and one closing would remove only one entry.
    if (!m_listening) {
        m_listening = true;
        CoreEvents::PopupShown.Subscribe(BIND(this, CoreEvents_PopupShown));
        CoreEvents::PopupClosed.Subscribe(BIND(this, CoreEvents_PopupClosed));
    }
}

void TSInputController::OnDestroy() {
    if (!m_listening) return;
    m_listening = false;
    CoreEvents::PopupShown.Unsubscribe(BIND(this, CoreEvents_PopupShown));
    CoreEvents::PopupClosed.Unsubscribe(BIND(this, CoreEvents_PopupClosed));
}

void TSInputController::Update() {
    for (int i = 0; i < m_maxFingerCount; ++i) {
        const size_t at = static_cast<size_t>(i);
        // Down and up are single-frame edges, readable from here until LateUpdate; the held state
        // stays until the next Update.
        m_mouseDownThisFrame[at] = engine::Input::GetFingerDown(i);
        m_mouseDown[at] = engine::Input::GetFinger(i);
        m_mouseUpThisFrame[at] = engine::Input::GetFingerUp(i);
    }
}

void TSInputController::LateUpdate() {
    std::fill(m_mouseDownThisFrame.begin(), m_mouseDownThisFrame.end(), false);
    std::fill(m_mouseUpThisFrame.begin(), m_mouseUpThisFrame.end(), false);
}

void TSInputController::CoreEvents_PopupShown(UI::PopUpBase* popup) {
    if (!popup) return;
    // typeid on the object gives its run-time class, and the match is exact: a class derived from
    // a listed one does not block.
    const std::type_info& shown = typeid(*popup);
    const bool listed = std::any_of(m_popUpsToStopInput.begin(), m_popUpsToStopInput.end(),
                                    [&](const engine::Ref<UI::PopUpBase>& model) {
                                        const UI::PopUpBase* listedModel = model.Get();
                                        return listedModel && typeid(*listedModel) == shown;
                                    });
    if (listed) m_showingPopUps.emplace_back(popup);
}

void TSInputController::CoreEvents_PopupClosed(UI::PopUpBase* popup) {
    // Removes one entry at most; a pop-up that was not listed is simply not found.
    auto it = std::find_if(m_showingPopUps.begin(), m_showingPopUps.end(),
                           [&](const engine::Ref<UI::PopUpBase>& shown) { return shown.Get() == popup; });
    if (it != m_showingPopUps.end()) m_showingPopUps.erase(it);
}

bool TSInputController::Answer(const std::vector<bool>& states, int fingerIndex) const {
    // The negative test comes first, because casting -1 to size_t would give a huge index.
    if (fingerIndex < 0 || static_cast<size_t>(fingerIndex) >= states.size()) return false;
    if (!states[static_cast<size_t>(fingerIndex)] || m_interstitialShowing) return false;
    // A pop-up destroyed without its closed announcement no longer blocks.
    return std::none_of(m_showingPopUps.begin(), m_showingPopUps.end(),
                        [](const engine::Ref<UI::PopUpBase>& shown) { return static_cast<bool>(shown); });
}

bool TSInputController::GetMouseButtonDown(int fingerIndex) const {
    return Answer(m_mouseDownThisFrame, fingerIndex);
}
bool TSInputController::GetMouseButtonUp(int fingerIndex) const {
    return Answer(m_mouseUpThisFrame, fingerIndex);
}
bool TSInputController::GetMouseButton(int fingerIndex) const {
    return Answer(m_mouseDown, fingerIndex);
}

}  // namespace TSCore
