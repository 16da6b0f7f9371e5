#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/InterfaceRef.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "gameplay/input/TouchArea.h"
#include "gameplay/motion/IJoyControllable.h"

namespace TSGameplay {

// A floating joystick: a press anywhere on a touch area sets its anchor, and dragging reports the
// finger's offset from the anchor in screen widths (both axes divided by the width, so a unit is the
// same distance either way). Nothing is reported until the finger leaves the dead zone; past the
// follow distance the anchor is dragged along so the finger stays on the rim. It can show a
// joystick picture at the anchor.
class VirtualJoystick : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<VirtualJoystick>& type);

    // With useFixedUpdate the offset is evaluated in physics steps rather than frames.
    void RegisterControllable(IJoyControllable* controllable, bool useFixedUpdate = false);
    void DeregisterControllble();
    void RegisterUIVisuals(engine::GameObject* uiVisual);

    void TouchArea_Input(TouchArea::PressType press);

    IJoyControllable* controllable() const { return m_controllable.Get(); }
    bool mouseDown() const { return m_mouseDown; }
    bool moving() const { return m_moving; }
    // The anchor, in screen pixels.
    engine::Vector3 anchor() const { return m_initialMousePress; }

    float m_followDistance = 0.3f;  // screen widths
    float m_deadZone = 0.05f;       // screen widths
    float m_factor = 1.0f;
    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<engine::GameObject> m_uiVisuals;
    bool m_useFixedUpdate = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void Evaluate();
    void PlaceVisuals();

    engine::InterfaceRef<IJoyControllable> m_controllable;
    bool m_mouseDown = false;
    engine::Vector3 m_initialMousePress;
    bool m_moving = false;
};

}  // namespace TSGameplay
