/*
 * Registers the click calls as a field and invokes them on a click while the button is
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/content/TypeBuilder.h"

namespace engine {

void Button::Describe(TypeBuilder<Button>& type) {
    type.Base<Selectable>();
    type.Field("m_OnClick", &Button::m_OnClick);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    m_OnClick.Invoke();
}

}  // namespace engine
