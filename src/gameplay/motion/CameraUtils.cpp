/*
 * Classifies the screen by height over width: 2400 by 1080 gives 2.22, above 1.8, so it counts as
 * large.
 */
#include "gameplay/motion/CameraUtils.h"

#include "engine/ui/Screen.h"

namespace TSGameplay {

bool CameraUtils::PlayingOnLargeDevice() {
    const int width = engine::Screen::width();
    if (width <= 0) return false;
    return static_cast<float>(engine::Screen::height()) / static_cast<float>(width) > STANDARD_ASPECT;
}

}  // namespace TSGameplay
