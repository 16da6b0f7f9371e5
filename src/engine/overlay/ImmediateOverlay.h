#pragma once
#include <vector>

#include "engine/base/Rect.h"

struct ImFont;

namespace engine {

// The immediate-mode overlay, on Dear ImGui: every frame, after the scene is rendered and before it
// is shown, it runs the OnGUI pass of the live behaviours and draws what they asked for over
// everything. Installed once per run by the player (window, offscreen and null back ends alike; the
// null back end draws nothing, but the pass, the layout and the buttons work the same). Main thread
// only.
//
// The pointer: a press of the primary pointer (mouse, first finger) that lands on a box, a button or
// an ImGui window drawn in the previous pass is the overlay's. That press, the pointer's moves and
// its release go to the overlay only; the game's Input does not report that pointer until it is
// lifted. Every other press is the game's, and the overlay never sees it as a press. The overlay
// takes at most one press or release per frame, so a tap within one frame still clicks (down this
// frame, up the next).
class ImmediateOverlay {
public:
    // Makes the ImGui context and the font atlas (the first time), joins the frame's GUI steps,
    // claims presses over its elements and switches the OnGUI pass on. The font is Liberation Sans
    // when installed, else ImGui's own (with a warning).
    static void Install();
    // Leaves the frame and the pointer and switches the OnGUI pass off; the context stays for the
    // next Install.
    static void Uninstall();
    static bool installed();
    // Forgets the pointer and the elements of the last pass (a new run, tests).
    static void Reset();

    // Between GUIBegin and GUIEnd of a frame: where GUI calls are honoured.
    static bool InPass();
    // The rectangles (top-left origin, y down) that take the pointer, from the last finished pass.
    static const std::vector<Rect>& pointerAreas();

    // For GUI: a rectangle of this pass that takes the pointer; the next control's order number;
    // the font the elements are written in.
    static void AddPointerArea(const Rect& area);
    static int NextControl();
    static ImFont* font();
};

}  // namespace engine
