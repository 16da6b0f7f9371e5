/*
 * Gives the override rectangle while one is set, else a rectangle from the origin with the render
 * target's current size, so resizes show up without any call here.
 */
#include "engine/ui/ScreenSafeArea.h"

#include "engine/render/RenderWorld.h"

namespace engine {

std::optional<Rect> ScreenSafeArea::s_override;

Rect ScreenSafeArea::safeArea() {
    if (s_override) return *s_override;
    return Rect(0, 0, static_cast<float>(width()), static_cast<float>(height()));
}

int ScreenSafeArea::height() {
    return RenderWorld::height();
}

int ScreenSafeArea::width() {
    return RenderWorld::width();
}

void ScreenSafeArea::Set(const Rect& area) {
    s_override = area;
}

void ScreenSafeArea::Clear() {
    s_override.reset();
}

}  // namespace engine
