#pragma once
#include <string_view>

#include "engine/base/Rect.h"
#include "engine/overlay/GUIStyle.h"

namespace engine {

// What OnGUI code draws with: elements in screen pixels, x from the left and y from the top edge
// down (the render target's size: RenderWorld::width() and height()), drawn over the frame by the
// immediate-mode overlay in call order. Called outside the OnGUI pass, or without the overlay
// installed, a call draws nothing and a button answers false (said once on the console).
//
// Boxes and buttons take the pointer: a press that lands on one drawn in the previous pass belongs
// to the overlay (see ImmediateOverlay). Labels are text only and let the pointer through.
// Text is UTF-8 (bytes that are not show as a replacement mark); an element draws at most its first
// 16,000 bytes. A font size of 0 or less is the style's default.
// Buttons are told apart by their order in the pass, as in other immediate-mode GUIs: a pass that
// draws a different number of buttons before one moves its identity.
class GUI {
public:
    // A filled box with its text at the top, centred.
    static void Box(const Rect& position, std::string_view text, int fontSize = 0);
    static void Box(const Rect& position, std::string_view text, const GUIStyle& style);
    // Text, wrapped to the rectangle's width and clipped to it.
    static void Label(const Rect& position, std::string_view text, int fontSize = 0);
    static void Label(const Rect& position, std::string_view text, const GUIStyle& style);
    // True in the pass where a press that began on the button is released over it.
    static bool Button(const Rect& position, std::string_view text, int fontSize = 0);
    static bool Button(const Rect& position, std::string_view text, const GUIStyle& style);
};

}  // namespace engine
