#pragma once
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"

namespace engine {

// What a virtual camera asks of the real one, and what a blend mixes: pose and lens.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees

    // Position and field of view linearly, rotation along the short arc; t in 0..1.
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
        return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
                a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
    }
};

}  // namespace engine
