#pragma once
#include <memory>

#include "core/NetworkSettings.h"
#include "core/ui/CoreUI.h"
#include "engine/base/Delegate.h"
#include "engine/base/Object.h"
#include "engine/base/Ref.h"

namespace TSCore {

// The connection check before play. This game never stops a player for want of a connection: the
// check always lets them play and never calls the close callback.
class NetworkSettingsManager {
public:
    using Callback = engine::Delegate<void()>;

    NetworkSettingsManager() = default;
    NetworkSettingsManager(const NetworkSettingsManager&) = delete;
    NetworkSettingsManager& operator=(const NetworkSettingsManager&) = delete;

    // The pop-up source is the scene's core UI settings (its force-connection template).
    void Initialise(UI::CoreUI::IDelegate* popUpSource);
    // Without a connection it looks the force-connection template up; it always answers true.
    bool CheckCanPlay(Callback closeCallback = nullptr);
    bool IsAirplaneMode() const;

    NetworkSettings* GetNetworkSettings() const { return m_networkSettings.get(); }

private:
    UI::CoreUI::IDelegate* PopUpSource() const;

    // A source that is an engine object is dropped once that object is destroyed.
    UI::CoreUI::IDelegate* m_popUpSource = nullptr;
    engine::Ref<engine::Object> m_popUpSourceObject;
    bool m_popUpSourceIsObject = false;
    std::unique_ptr<NetworkSettings> m_networkSettings;
};

}  // namespace TSCore
