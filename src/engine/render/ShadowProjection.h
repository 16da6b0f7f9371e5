#pragma once
#include "engine/base/Vector3.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;

// The light's view of what a camera sees up to a distance: an orthographic box along the light
// around the sphere that holds that part of the camera's frustum, reaching back toward the light so
// casters outside the view still shadow it. The box keeps its size while the camera turns and moves
// in whole shadow-map texels, so shadow edges do not crawl as the camera moves.
class ShadowProjection {
public:
    ShadowProjection() = delete;

    static Mat4 Fit(const Camera& camera, const Vector3& directionToLight, float distance, int resolution);
};

}  // namespace engine
