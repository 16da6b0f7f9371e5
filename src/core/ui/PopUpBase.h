#pragma once
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/BaseBehaviour.h"
#include "engine/base/Debug.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"

namespace engine {
class Canvas;
}

namespace TSCore::UI {

class UIAnimator;

// Base of the dialogs that open over everything on the pop-up canvas. An open pop-up is counted
// from its initialisation until its object is destroyed; opening and closing are announced on
// CoreEvents and UIEvents. Close plays the "Outro" state when the pop-up's UIAnimator has one and
// completes when it finished; otherwise it completes inside the call.
class PopUpBase : public BaseBehaviour {
public:
    using ClosedCallback = engine::Delegate<void()>;

    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";

    static void Describe(engine::TypeBuilder<PopUpBase>& type);

    // Null (error logged, nothing created) when there is no template at the path or no pop-up
    // canvas.
    template <class T>
    static T* ShowPopup(std::string_view templatePath, ClosedCallback closedCallback = nullptr) {
        return ShowPopup<T>(LoadTemplate(templatePath), std::move(closedCallback));
    }
    template <class T>
    static T* ShowPopup(const engine::GameObject* popupTemplate, ClosedCallback closedCallback = nullptr) {
        if (!CanOpen(popupTemplate)) return nullptr;
        return InitialisePopup<T>(engine::Instantiate(popupTemplate), std::move(closedCallback));
    }
    // Places the object on the pop-up canvas, over everything else, and opens it. Null when the
    // canvas or the model is missing, or the model has no T; the object then stays where it is
    // and is not counted.
    template <class T>
    static T* InitialisePopup(engine::GameObject* model, ClosedCallback closedCallback = nullptr) {
        if (!PlaceOnCanvas(model)) return nullptr;
        T* popup = model->GetComponent<T>();
        if (!popup) {
            engine::Debug::LogError("PopUpBase: \"" + model->name + "\" has no " + typeid(T).name() +
                                    " component");
            return nullptr;
        }
        static_cast<PopUpBase*>(popup)->Open(std::move(closedCallback));
        return popup;
    }

    // A second call while the outro plays does nothing.
    void Close();
    static bool IsTherePopupActive() { return s_popupsActive > 0; }
    static int NumPopupsActive() { return s_popupsActive; }
    void OnClosedPopUpPressed() {}
    // The system back key closes the pop-up when it is the only one open and allows it.
    void HandleBackPressed();
    virtual bool AllowHardBackButtonPress() const { return true; }

    // The close click sound; start-up sets it once the audio service is there.
    static void SetCloseSound(engine::Delegate<void()> playCloseSound);
    // Statics outlive the scenes a test tears down.
    static void ResetForTests();

protected:
    // Only the concrete pop-ups are created.
    PopUpBase() = default;
    void HandleDestroy() override;

private:
    static const engine::GameObject* LoadTemplate(std::string_view templatePath);
    static bool CanOpen(const engine::GameObject* popupTemplate);
    static bool PlaceOnCanvas(engine::GameObject* model);
    void Open(ClosedCallback closedCallback);
    void FinishClose();

    static inline int s_popupsActive = 0;
    static inline engine::Delegate<void()> s_closeSound;

    ClosedCallback m_closedcallback;
    engine::Ref<UIAnimator> m_uiAnimator;
    bool m_opened = false;
    bool m_closing = false;
};

}  // namespace TSCore::UI
