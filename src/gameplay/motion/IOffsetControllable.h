#pragma once
#include "engine/base/Vector2.h"

namespace TSGameplay {

// What an OffsetControl drives: the offset of the finger from where it was pressed, in screen
// widths and multiplied by the control's factor, and the start and end of each press.
class IOffsetControllable {
public:
    virtual ~IOffsetControllable() = default;
    virtual void ControlChanged(engine::Vector2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

}  // namespace TSGameplay
