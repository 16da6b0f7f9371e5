#pragma once
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"

namespace TSCore {

namespace UI {
class PopUpBase;
}
class CoreInputInterface;

// The touch gate, on the persistent object "TSInputController": the engine's finger states of this
// frame, withheld while an advert shows or while a pop-up of one of the configured classes is open.
// Each frame's Update copies the states, LateUpdate clears the this-frame ones.
class TSInputController : public BaseBehaviour {
public:
    static constexpr const char* OBJECT_NAME = "TSInputController";

    static void Describe(engine::TypeBuilder<TSInputController>& type);

    // Copies the settings (a null interface follows no finger) and listens for pop-ups.
    void Initialise(const CoreInputInterface* inputInterface);

    // False for an index outside 0..max fingers - 1, and while input is blocked.
    bool GetMouseButtonDown(int fingerIndex) const;
    bool GetMouseButtonUp(int fingerIndex) const;
    bool GetMouseButton(int fingerIndex) const;

    int MaxFingerCount() const { return m_maxFingerCount; }
    bool StopInputDuringAds() const { return m_stopInputDuringAds; }
    size_t ShowingPopUpCount() const { return m_showingPopUps.size(); }

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CoreEvents_PopupShown(UI::PopUpBase* popup);
    void CoreEvents_PopupClosed(UI::PopUpBase* popup);
    bool Answer(const std::vector<bool>& states, int fingerIndex) const;

    std::vector<bool> m_mouseDown;
    std::vector<bool> m_mouseDownThisFrame;
    std::vector<bool> m_mouseUpThisFrame;
    bool m_interstitialShowing = false;
    std::vector<engine::Ref<UI::PopUpBase>> m_showingPopUps;
    int m_maxFingerCount = 0;
    bool m_stopInputDuringAds = false;
    std::vector<engine::Ref<UI::PopUpBase>> m_popUpsToStopInput;
    bool m_listening = false;
};

}  // namespace TSCore
