#pragma once
#include "engine/base/Vector2.h"

namespace TSGameplay {

class InputExtension {
public:
    InputExtension() = delete;
    // The pointer position with both coordinates divided by the screen's width in pixels, so one
    // unit is the same distance on both axes.
    static engine::Vector2 unescaledMousePosition();
};

}  // namespace TSGameplay
