#pragma once
#include "engine/base/Vector2.h"

namespace engine {

class GameObject;

// What a pointer handler is told: which finger, where (pixels, y up), and what it pressed.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    GameObject* pointerPress = nullptr;           // the element that received the press, if any
    GameObject* pointerCurrentRaycast = nullptr;  // the top-most graphic under the pointer now
    GameObject* pointerDrag = nullptr;            // the element being dragged, if any
    Vector2 delta;                                // movement since the last event, pixels
    Vector2 scrollDelta;                          // the wheel's turn, y positive away from the user
    bool dragging = false;
};

}  // namespace engine
