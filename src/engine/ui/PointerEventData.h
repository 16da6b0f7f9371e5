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
};

}  // namespace engine
