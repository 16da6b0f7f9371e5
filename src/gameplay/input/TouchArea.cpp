/*
 * Forwards presses and releases to the static Input event and keeps the shared s_pressed in step.
 * The flag changes before the event is raised, so a listener that reads pressed() sees the new
 * state.
 */
#include "gameplay/input/TouchArea.h"

#include "engine/input/Input.h"

namespace TSGameplay {

engine::Event<void(TouchArea::PressType press)> TouchArea::Input;

void TouchArea::Describe(engine::TypeBuilder<TouchArea>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_workInScreenTransition", &TouchArea::m_workInScreenTransition);
}

void TouchArea::SendInputEvent(PressType press) {
    Input.Raise(press);
}

void TouchArea::OnPointerDown(const engine::PointerEventData&) {
    s_pressed = true;
    SendInputEvent(PressType::DOWN);
}

void TouchArea::OnPointerUp(const engine::PointerEventData&) {
    s_pressed = false;
    SendInputEvent(PressType::UP);
}

void TouchArea::Update() {
    // A release that OnPointerUp has already handled has cleared s_pressed, so it is not sent
    // again here.
    if (m_workInScreenTransition && s_pressed && engine::Input::GetMouseButtonUp(0)) {
        s_pressed = false;
        SendInputEvent(PressType::UP);
        m_workInScreenTransition = false;
    }
}

}  // namespace TSGameplay
