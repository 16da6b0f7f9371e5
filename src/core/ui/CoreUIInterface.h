#pragma once
#include "core/ui/CoreUI.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Canvas.h"

namespace TSCore::UI {

// The scene's settings for the framework's pop-ups: their templates and the canvas they open on.
class CoreUIInterface : public engine::Behaviour, public CoreUI::IDelegate {
public:
    static void Describe(engine::TypeBuilder<CoreUIInterface>& type);

    engine::GameObject* GetInfoPopUp() const override { return m_infoPopUpTemplate.Get(); }
    engine::GameObject* GetForceConnectionPopUp() const override {
        return m_forceConnectionPopUpTemplate.Get();
    }
    engine::Canvas* GetCanvas() const override { return m_canvas.Get(); }

    engine::Ref<engine::GameObject> m_infoPopUpTemplate;
    engine::Ref<engine::GameObject> m_forceConnectionPopUpTemplate;
    engine::Ref<engine::Canvas> m_canvas;
};

}  // namespace TSCore::UI
