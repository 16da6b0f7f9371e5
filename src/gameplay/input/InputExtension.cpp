/*
 * Gives the pointer position in units of the screen width.
 */
#include "gameplay/input/InputExtension.h"

#include "engine/input/Input.h"
#include "engine/ui/Screen.h"

namespace TSGameplay {

engine::Vector2 InputExtension::unescaledMousePosition() {
    const float width = static_cast<float>(engine::Screen::width());
    if (width <= 0) return {};  // no render target yet
    const engine::Vector2 p = engine::Input::mousePosition();
    // At a width of 1080, the pixel (540, 1620) becomes (0.5, 1.5), so y can pass 1 on a portrait
    // screen.
    return {p.x / width, p.y / width};
}

}  // namespace TSGameplay
