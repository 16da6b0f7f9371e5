#pragma once
#include <vector>

#include "core/BaseBehaviour.h"
#include "core/ui/PopUpBase.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"

namespace TSCore {

// The scene's touch settings for the touch gate: how many fingers it follows, and the pop-ups
// that block touch while one of their class is open (named by template, e.g.
// {"asset": "Prefabs/Popups/PopUpInfo", "component": "PopUpInfo"}).
class CoreInputInterface : public BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<CoreInputInterface>& type);

    int GetMaxFingerCount() const { return m_maxFingerCount; }
    bool GetStopInputDuringAds() const { return m_stopInputDuringAds; }
    const std::vector<engine::Ref<UI::PopUpBase>>& GetPopUpsToStopInput() const {
        return m_popUpsToStopInput;
    }

    int m_maxFingerCount = 1;
    bool m_stopInputDuringAds = true;
    std::vector<engine::Ref<UI::PopUpBase>> m_popUpsToStopInput;
};

}  // namespace TSCore
