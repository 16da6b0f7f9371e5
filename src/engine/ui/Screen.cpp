/*
 * Answers what the game can draw on: size is read live from RenderWorld, while density and safe
 * area are static state that setters change and Reset restores.
 */
#include "engine/ui/Screen.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/render/RenderWorld.h"

namespace engine {

std::optional<Rect> Screen::s_safeArea;
float Screen::s_dpi = Screen::DEFAULT_DPI;
bool Screen::s_simulateNotch = false;

int Screen::width() {
    return RenderWorld::width();
}

int Screen::height() {
    return RenderWorld::height();
}

float Screen::dpi() {
    return s_dpi;
}

void Screen::SetDpi(float dpi) {
    // NaN, infinity, zero and negatives are refused, so code dividing by the density keeps a
    // finite positive number.
    if (!std::isfinite(dpi) || dpi <= 0) {
        Debug::LogError(fmt::format("Screen.SetDpi: {} is not a density; it stays {}.", dpi, s_dpi));
        return;
    }
    s_dpi = dpi;
}

Rect Screen::safeArea() {
    if (s_safeArea) return *s_safeArea;
    const auto w = static_cast<float>(width()), h = static_cast<float>(height());
    // At a height of 1000 the area runs from y 41 to y 946, over the full width.
    if (s_simulateNotch) return Rect::MinMaxRect(0, h * NOTCH_BOTTOM_BAND, w, h * (1 - NOTCH_TOP_BAND));
    return Rect(0, 0, w, h);
}

void Screen::SetSafeArea(const Rect& area) {
    s_safeArea = area;
}

void Screen::ClearSafeArea() {
    s_safeArea.reset();
}

bool Screen::simulateNotch() {
    return s_simulateNotch;
}

void Screen::SetSimulateNotch(bool simulate) {
    s_simulateNotch = simulate;
}

void Screen::Reset() {
    s_safeArea.reset();
    s_dpi = DEFAULT_DPI;
    s_simulateNotch = false;
}

}  // namespace engine
