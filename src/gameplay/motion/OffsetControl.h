#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/InterfaceRef.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "gameplay/input/TouchArea.h"
#include "gameplay/motion/IOffsetControllable.h"

namespace TSGameplay {

// A press anywhere on a touch area sets an anchor; dragging reports the finger's offset from it
// in screen widths, once the finger has left the dead zone. Unlike the joystick the anchor stays
// put (unless ResetOffset moves it) and there is no picture. It listens from creation to
// destruction; the controllable must be registered.
class OffsetControl : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<OffsetControl>& type);

    void RegisterControllable(IOffsetControllable* controllable);
    void DeregisterControllble();
    // While pressed, the anchor jumps to where the finger is now.
    void ResetOffset();

    void TouchArea_Input(TouchArea::PressType press);

    IOffsetControllable* controllable() const { return m_controllable.Get(); }
    bool mouseDown() const { return m_mouseDown; }
    bool moving() const { return m_moving; }
    engine::Vector3 anchor() const { return m_initialMousePress; }

    float m_deadZone = 0.05f;  // screen widths
    float m_factor = 1.0f;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::InterfaceRef<IOffsetControllable> m_controllable;
    bool m_mouseDown = false;
    engine::Vector3 m_initialMousePress;
    bool m_moving = false;
};

}  // namespace TSGameplay
