/*
 * Keeps a control's pressed and interactable state and shows it as a tint on its target graphic.
 * The setters and pointer events change the state and then call UpdateTransition, which works the
 * colour out afresh. Update repeats this on its own, so polling covers changes made elsewhere.
 */
#include "engine/ui/Selectable.h"

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Describe(TypeBuilder<Selectable>& type) {
    type.Base<Behaviour>();
    type.Field("m_Interactable", &Selectable::m_Interactable);
    type.Enum<SelectableTransition>(
        {{"None", SelectableTransition::None}, {"ColorTint", SelectableTransition::ColorTint}});
    type.Field("m_Transition", &Selectable::m_Transition);
    type.Field("m_NormalColor", &Selectable::m_NormalColor);
    type.Field("m_PressedColor", &Selectable::m_PressedColor);
    type.Field("m_DisabledColor", &Selectable::m_DisabledColor);
    type.Field("m_TargetGraphic", &Selectable::m_TargetGraphic);
}

void Selectable::SetInteractable(bool v) {
    if (m_Interactable == v) return;
    m_Interactable = v;
    // Otherwise the control would show as pressed when it is switched on again.
    if (!v) m_pressed = false;
    UpdateTransition();
}

bool Selectable::IsInteractable() const {
    if (!m_Interactable) return false;
    // Starts at this object and climbs to the root; one live group that is not interactable is
    // enough to block it, while groups that are not live are passed over.
    for (Transform* t = transform(); t; t = t->parent()) {
        auto* group = t->GetComponent<CanvasGroup>();
        if (group && group->IsLive() && !group->interactable()) return false;
    }
    return true;
}

void Selectable::SetTransition(SelectableTransition t) {
    if (m_Transition == t) return;
    // UpdateTransition leaves the tint alone for None, so the old colour must be cleared here.
    if (auto* g = targetGraphic()) g->SetTint(Color::white());
    m_Transition = t;
    UpdateTransition();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_NormalColor = colors.normalColor;
    m_PressedColor = colors.pressedColor;
    m_DisabledColor = colors.disabledColor;
    UpdateTransition();
}

Graphic* Selectable::targetGraphic() const {
    return m_TargetGraphic.Get();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The old graphic is no longer reached after the swap and would keep its last tint.
    if (auto* old = targetGraphic(); old && old != g) old->SetTint(Color::white());
    m_TargetGraphic = g;
    UpdateTransition();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    UpdateTransition();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Cleared without asking IsInteractable, so a control blocked during a press does not stay
    // pressed.
    m_pressed = false;
    UpdateTransition();
}

void Selectable::OnEnable() {
    UpdateTransition();
}

void Selectable::OnDisable() {
    m_pressed = false;
    if (auto* g = targetGraphic()) g->SetTint(Color::white());
}

// A canvas group above may change without telling the control.
void Selectable::Update() {
    UpdateTransition();
}

void Selectable::UpdateTransition() {
    Graphic* g = targetGraphic();
    if (!g || m_Transition != SelectableTransition::ColorTint) return;
    // Disabled wins over pressed.
    const Color tint = !IsInteractable() ? m_DisabledColor : m_pressed ? m_PressedColor : m_NormalColor;
    g->SetTint(tint);
}

}  // namespace engine
