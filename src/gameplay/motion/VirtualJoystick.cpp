/*
 * Turns a press and drag into calls on an IJoyControllable. TouchArea_Input sets the anchor on a
 * press and sends ControlStart, Evaluate then sends ControlChanged as the pointer moves away, and
 * a release sends ControlStop. Update and FixedUpdate test m_useFixedUpdate in opposite ways, so a
 * single one of them drives Evaluate. The anchor in m_initialMousePress is shared: Evaluate may
 * shift it, and PlaceVisuals converts it from screen pixels to a canvas position.
 */
#include "gameplay/motion/VirtualJoystick.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace TSGameplay {

void VirtualJoystick::Describe(engine::TypeBuilder<VirtualJoystick>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_followDistance", &VirtualJoystick::m_followDistance);
    type.Field("m_deadZone", &VirtualJoystick::m_deadZone);
    type.Field("m_factor", &VirtualJoystick::m_factor);
    type.Field("m_canvas", &VirtualJoystick::m_canvas);
    type.Field("m_uiVisuals", &VirtualJoystick::m_uiVisuals);
    type.Field("m_useFixedUpdate", &VirtualJoystick::m_useFixedUpdate);
}

void VirtualJoystick::RegisterControllable(IJoyControllable* controllable, bool useFixedUpdate) {
    m_controllable = controllable;
    m_useFixedUpdate = useFixedUpdate;
}

void VirtualJoystick::DeregisterControllble() {
    m_controllable = nullptr;
}

void VirtualJoystick::RegisterUIVisuals(engine::GameObject* uiVisual) {
    m_uiVisuals = uiVisual;
}

void VirtualJoystick::OnEnable() {
    TouchArea::Input.Subscribe(BIND(this, TouchArea_Input));
}

void VirtualJoystick::OnDisable() {
    TouchArea::Input.Unsubscribe(BIND(this, TouchArea_Input));
    // The press is forgotten without telling the controllable: it was switched off with us.
    m_mouseDown = false;
    // Cleared with the press, so the next drag has to leave the dead zone again before it reports.
    m_moving = false;
}

void VirtualJoystick::Start() {
    m_controllable = GetComponent<IJoyControllable>();
}

void VirtualJoystick::TouchArea_Input(TouchArea::PressType press) {
    IJoyControllable* controllable = m_controllable.Get();
    if (!controllable) return;
    if (press == TouchArea::PressType::DOWN) {
        m_mouseDown = true;
        controllable->ControlStart();
        const engine::Vector2 pointer = engine::Input::mousePosition();
        m_initialMousePress = {pointer.x, pointer.y, 0};
        PlaceVisuals();
    } else {
        m_mouseDown = false;
        m_moving = false;
        controllable->ControlStop();
        if (m_uiVisuals) m_uiVisuals->SetActive(false);
    }
}

void VirtualJoystick::Update() {
    if (!m_useFixedUpdate) Evaluate();
}

void VirtualJoystick::FixedUpdate() {
    if (m_useFixedUpdate) Evaluate();
}

void VirtualJoystick::Evaluate() {
    IJoyControllable* controllable = m_controllable.Get();
    if (!m_mouseDown || !controllable) return;
    const float width = static_cast<float>(engine::Screen::width());
    // The width is the divisor below, so a screen without one yields no offset.
    if (width <= 0) return;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    engine::Vector2 d = (pointer - engine::Vector2{m_initialMousePress.x, m_initialMousePress.y}) / width;
    const float length = d.magnitude();
    // m_moving latches until release: once the dead zone is left, smaller offsets are reported
    // too, so a finger brought back to the anchor reads as near zero instead of leaving the last
    // value standing.
    if (length > m_deadZone)
        m_moving = true;
    else if (!m_moving)
        return;
    // With a width of 1000, an anchor at x 500 and the pointer at 900, the offset is 0.4; a follow
    // distance of 0.3 cuts it to 0.3 and moves the anchor to 900 - 300 = 600.
    if (length > m_followDistance) {
        d = d * (m_followDistance / length);
        const engine::Vector2 anchor = pointer - d * width;
        m_initialMousePress = {anchor.x, anchor.y, 0};
        PlaceVisuals();
    }
    controllable->ControlChanged({d.x * m_factor, d.y * m_factor});
}

void VirtualJoystick::PlaceVisuals() {
    if (!m_uiVisuals) return;
    m_uiVisuals->SetActive(true);
    // Without a canvas set, the one the picture sits in.
    engine::Canvas* canvas = m_canvas ? m_canvas.Get() : m_uiVisuals->GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    auto* rect = canvas->GetComponent<engine::RectTransform>();
    const float screenW = static_cast<float>(engine::Screen::width());
    const float screenH = static_cast<float>(engine::Screen::height());
    if (!rect || screenW <= 0 || screenH <= 0) return;
    const engine::Rect size = rect->rect();
    // The screen's middle maps to 0: x 750 on a 1000 pixel screen and an 800 wide canvas gives
    // (0.75 - 0.5) * 800 = 200.
    const engine::Vector3 local{(m_initialMousePress.x / screenW - 0.5f) * size.width,
                                (m_initialMousePress.y / screenH - 0.5f) * size.height, 0};
    engine::Transform* picture = m_uiVisuals->transform();
    picture->SetLocalPosition(local);
    // A laid-out picture takes its place from its anchored position: move that along, or the next
    // layout puts it back.
    auto* pictureRect = m_uiVisuals->GetComponent<engine::RectTransform>();
    engine::Transform* parent = picture->parent();
    auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (pictureRect && parentRect) {
        const engine::Rect p = parentRect->rect();
        const engine::Vector2 anchorMin = pictureRect->anchorMin();
        const engine::Vector2 anchorMax = pictureRect->anchorMax();
        const engine::Vector2 pivot = pictureRect->pivot();
        // The point anchored positions count from, in the parent's space. For a parent with xMin
        // -400 and width 800 and both anchors at 0 it is -400, so a local x of 200 becomes an
        // anchored x of 600.
        const float refX = p.xMin() + p.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
        const float refY = p.yMin() + p.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
        pictureRect->SetAnchoredPosition({local.x - refX, local.y - refY});
    }
}

}  // namespace TSGameplay
