/*
 * Takes a pop-up from the template check to its destruction. ShowPopup passes CanOpen,
 * instantiates the template and goes through PlaceOnCanvas to Open, which counts the pop-up and
 * subscribes it to the back key. Close leads to FinishClose, at once or after the outro, and that
 * destroys the object, whereupon HandleDestroy undoes what Open did. The static count
 * s_popupsActive is shared by all pop-ups and decides whether the back key acts.
 */
#include "core/ui/PopUpBase.h"

#include "core/CoreEvents.h"
#include "core/Umbrella.h"
#include "core/ui/UIAnimator.h"
#include "core/ui/UIEvents.h"
#include "engine/base/Debug.h"
#include "engine/content/Resources.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace TSCore::UI {

namespace {
engine::Canvas* PopUpCanvas() {
    CoreAccess* core = Umbrella::Core();
    return core ? core->GetCanvas() : nullptr;
}
}  // namespace

void PopUpBase::Describe(engine::TypeBuilder<PopUpBase>& type) {
    type.Base<engine::Behaviour>();
    type.Method("Close", &PopUpBase::Close);
    type.Method("OnClosedPopUpPressed", &PopUpBase::OnClosedPopUpPressed);
}

const engine::GameObject* PopUpBase::LoadTemplate(std::string_view templatePath) {
    const engine::GameObject* found = engine::Resources::Load<engine::GameObject>(templatePath);
    if (!found)
        engine::Debug::LogError("PopUpBase: no pop-up template at \"" + std::string(templatePath) + "\"");
    return found;
}

// Runs before the template is instantiated, so a missing canvas leaves no stray object in the
// scene.
bool PopUpBase::CanOpen(const engine::GameObject* popupTemplate) {
    if (!popupTemplate) {
        engine::Debug::LogError("PopUpBase: no pop-up template");
        return false;
    }
    if (!PopUpCanvas()) {
        engine::Debug::LogError("PopUpBase: no pop-up canvas (the core group holds none)");
        return false;
    }
    return true;
}

bool PopUpBase::PlaceOnCanvas(engine::GameObject* model) {
    engine::Canvas* canvas = PopUpCanvas();
    if (!canvas || !model) {
        engine::Debug::LogError(model ? "PopUpBase: no pop-up canvas (the core group holds none)"
                                      : "PopUpBase: no pop-up object");
        return false;
    }
    model->transform()->SetParent(canvas->transform(), false);
    model->transform()->SetAsLastSibling();
    return true;
}

void PopUpBase::Open(ClosedCallback closedCallback) {
    if (m_opened) {
        engine::Debug::LogError("PopUpBase: \"" + gameObject()->name + "\" is open already");
        return;
    }
    // This event goes out before the count rises, the UIEvents one after it: with one pop-up
    // already open, listeners see a count of 1 here and 2 there.
    CoreEvents::SendPopupShownEvent(this);
    m_closedcallback = std::move(closedCallback);
    m_opened = true;
    ++s_popupsActive;
    m_uiAnimator = GetComponent<UIAnimator>();
    UIEvents::SendPopUpShownEvent(s_popupsActive);
    CoreEvents::SystemBackPressed.Subscribe(
        engine::Delegate<void()>::Bind<&PopUpBase::HandleBackPressed>(this));
}

void PopUpBase::Close() {
    if (m_closing) return;
    // Stays set for good, so an object closes at most once.
    m_closing = true;
    if (s_closeSound) s_closeSound();
    UIAnimator* animator = m_uiAnimator.Get();
    if (animator && animator->HasAnimationStateWithName(ANIM_OUTRO) &&
        animator->PlayAnimation(ANIM_OUTRO, engine::Delegate<void()>::Bind<&PopUpBase::FinishClose>(this)))
        return;
    // No outro, or one that cannot play: closing must not hang on it.
    FinishClose();
}

void PopUpBase::FinishClose() {
    // The callback is moved to a local because it may destroy this pop-up, and its members with
    // it, while it is still running.
    ClosedCallback callback = std::move(m_closedcallback);
    m_closedcallback = nullptr;
    // The callback may destroy the pop-up itself; then there is nothing left to destroy.
    const engine::Ref<PopUpBase> alive = this;
    if (callback) callback();
    if (alive) engine::Object::Destroy(gameObject());
}

void PopUpBase::HandleBackPressed() {
    // With two or more pop-ups open, the back key closes none of them.
    if (s_popupsActive == 1 && AllowHardBackButtonPress()) Close();
}

void PopUpBase::HandleDestroy() {
    BaseBehaviour::HandleDestroy();
    // A pop-up that never opened was neither counted nor subscribed, so there is nothing to undo.
    // One destroyed without Close is still uncounted and announced here, but its closed callback
    // does not run.
    if (!m_opened) return;
    m_opened = false;
    CoreEvents::SystemBackPressed.Unsubscribe(
        engine::Delegate<void()>::Bind<&PopUpBase::HandleBackPressed>(this));
    // Mirrors Open: listeners here still see this pop-up in the count, while UIEvents below gets
    // the lowered number.
    CoreEvents::SendPopupClosedEvent(this);
    --s_popupsActive;
    UIEvents::SendPopUpClosedEvent(s_popupsActive);
}

void PopUpBase::SetCloseSound(engine::Delegate<void()> playCloseSound) {
    s_closeSound = std::move(playCloseSound);
}

void PopUpBase::ResetForTests() {
    s_popupsActive = 0;
    s_closeSound = nullptr;
}

}  // namespace TSCore::UI
