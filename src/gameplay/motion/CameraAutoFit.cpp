/*
 * Shrinks the camera's viewport once, at start, so the picture keeps its reference shape centred
 * on the screen.
 */
#include "gameplay/motion/CameraAutoFit.h"

#include "engine/base/Debug.h"
#include "engine/camera/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Screen.h"

namespace TSGameplay {

void CameraAutoFit::Start() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::Debug::LogError("CameraAutoFit on " + gameObject()->name + " has no camera");
        return;
    }
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (width <= 0 || height <= 0) return;
    // Screen aspect relative to the reference: 0.8 gives height 0.8 from y 0.1, and 1.25 gives
    // width 0.8 from x 0.1.
    const float a = (width / height) / REFERENCE_ASPECT;
    if (a < 1)
        camera->SetRect({0, (1 - a) * 0.5f, 1, a});
    else
        camera->SetRect({(1 - 1 / a) * 0.5f, 0, 1 / a, 1});
}

}  // namespace TSGameplay
