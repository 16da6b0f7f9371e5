#pragma once
#include "engine/base/Vector2.h"

namespace TSGameplay {

// What a VirtualJoystick drives: the offset of the finger from the joystick's anchor, in screen
// widths and multiplied by the joystick's factor, and the start and end of each press.
class IJoyControllable {
public:
    virtual ~IJoyControllable() = default;
    virtual void ControlChanged(engine::Vector2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

}  // namespace TSGameplay
