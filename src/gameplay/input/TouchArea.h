#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/Event.h"
#include "engine/content/TypeBuilder.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace TSGameplay {

// Turns presses and releases on a user-interface element into one static press/release event that
// any number of gameplay components follow. The element needs a graphic that takes raycasts.
class TouchArea : public TSCore::BaseBehaviour,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler {
public:
    enum class PressType { DOWN = 0, UP = 1 };

    static void Describe(engine::TypeBuilder<TouchArea>& type);

    // Every listener of every touch area, in subscription order.
    static engine::Event<void(PressType press)> Input;
    static void SendInputEvent(PressType press);
    // A press reported by any touch area and not yet released.
    static bool pressed() { return s_pressed; }
    static void ResetForTests() { s_pressed = false; }

    void OnPointerDown(const engine::PointerEventData& data) override;
    // The event system reports the release to the element that took the press, wherever the
    // finger is lifted.
    void OnPointerUp(const engine::PointerEventData& data) override;

    // Also watch for the primary pointer's release itself, once: for an area created while a finger
    // is already down (on a screen opened during the press), which never gets that finger's
    // pointer-up.
    bool m_workInScreenTransition = false;

protected:
    void Update() override;

private:
    static inline bool s_pressed = false;
};

}  // namespace TSGameplay
