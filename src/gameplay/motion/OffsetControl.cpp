/*
 * Turns touch-area presses into offsets for one registered controllable. TouchArea_Input,
 * subscribed in Awake, sets the anchor on a press and sends ControlStart or ControlStop; between
 * those, Update compares the pointer with the anchor each frame and sends ControlChanged.
 * m_mouseDown gates the updates, and m_moving remembers that the dead zone has been left.
 */
#include "gameplay/motion/OffsetControl.h"

#include "engine/input/Input.h"
#include "engine/ui/Screen.h"

namespace TSGameplay {

void OffsetControl::Describe(engine::TypeBuilder<OffsetControl>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_deadZone", &OffsetControl::m_deadZone);
    type.Field("m_factor", &OffsetControl::m_factor);
    type.Method("ResetOffset", &OffsetControl::ResetOffset);
}

void OffsetControl::RegisterControllable(IOffsetControllable* controllable) {
    m_controllable = controllable;
}

void OffsetControl::DeregisterControllble() {
    m_controllable = nullptr;
}

void OffsetControl::ResetOffset() {
    if (!m_mouseDown) return;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    m_initialMousePress = {pointer.x, pointer.y, 0};
}

void OffsetControl::Awake() {
    TouchArea::Input.Subscribe(BIND(this, TouchArea_Input));
}

void OffsetControl::OnDestroy() {
    TouchArea::Input.Unsubscribe(BIND(this, TouchArea_Input));
}

void OffsetControl::TouchArea_Input(TouchArea::PressType press) {
    IOffsetControllable* controllable = m_controllable.Get();
    // A press made while nothing is registered leaves the state unchanged, so its drag reports
    // nothing.
    if (!controllable) return;
    if (press == TouchArea::PressType::DOWN) {
        m_mouseDown = true;
        controllable->ControlStart();
        const engine::Vector2 pointer = engine::Input::mousePosition();
        m_initialMousePress = {pointer.x, pointer.y, 0};
    } else {
        m_mouseDown = false;
        m_moving = false;
        controllable->ControlStop();
    }
}

void OffsetControl::Update() {
    IOffsetControllable* controllable = m_controllable.Get();
    if (!m_mouseDown || !controllable) return;
    const float width = static_cast<float>(engine::Screen::width());
    if (width <= 0) return;
    // Both axes are divided by the width, so equal finger travel gives equal offsets in either
    // direction.
    const engine::Vector2 d =
        (engine::Input::mousePosition() - engine::Vector2{m_initialMousePress.x, m_initialMousePress.y}) /
        width;
    // m_moving holds until release: at width 1000 and dead zone 0.05, a drag of 60 pixels starts
    // reporting at 0.06, and returning to 10 pixels still reports 0.01, times m_factor.
    if (d.magnitude() > m_deadZone)
        m_moving = true;
    else if (!m_moving)
        return;
    controllable->ControlChanged({d.x * m_factor, d.y * m_factor});
}

}  // namespace TSGameplay
