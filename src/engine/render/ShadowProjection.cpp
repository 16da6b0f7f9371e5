/*
 * Computes the matrix that takes world positions into the light's shadow map. Fit() finds the
 * corners of the visible frustum slice, wraps them in a sphere, puts an orthographic box around it
 * along the light, and shifts the result to whole texels.
 */
#include "engine/render/ShadowProjection.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/camera/Camera.h"

namespace engine {

namespace {
glm::vec3 G(const Vector3& v) {
    return {v.x, v.y, v.z};
}
}  // namespace

Mat4 ShadowProjection::Fit(const Camera& camera, const Vector3& directionToLight, float distance,
                           int resolution) {
    const float nearPlane = camera.nearClipPlane();
    // With near 0.3 and far 1000, a distance of 50 ends the slice at 50. A distance of 0 ends it
    // at 0.301, so the slice keeps some depth.
    const float farPlane = std::max(std::min(camera.farClipPlane(), distance), nearPlane + 1e-3f);
    glm::vec3 corners[8];
    int n = 0;
    for (float z : {nearPlane, farPlane})
        for (float x : {0.0f, 1.0f})
            for (float y : {0.0f, 1.0f}) corners[n++] = G(camera.ViewportToWorldPoint({x, y, z}));
    const glm::vec3 center = 0.5f * (0.25f * (corners[0] + corners[1] + corners[2] + corners[3]) +
                                     0.25f * (corners[4] + corners[5] + corners[6] + corners[7]));
    float radius = 0;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    // Whole centimetres, so float noise in the corners cannot change the box from frame to frame.
    radius = std::ceil(radius * 100.0f) / 100.0f;
    // A radius of zero would make the orthographic box degenerate.
    radius = std::max(radius, 0.01f);

    glm::vec3 toLight = G(directionToLight);
    toLight = glm::length(toLight) > 0 ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses z.
    const glm::vec3 up = std::fabs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Casters up to twice the box's size behind it (toward the light) still land in the map.
    const float back = 2.0f * radius;
    // The eye sits 3 radii from the centre and the depth range is 4 radii, so the box ends one
    // radius beyond the centre, at the sphere's far side.
    const glm::mat4 view = glm::lookAt(center + toLight * (radius + back), center, up);
    glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + back);
    // Snap the box to whole texels.
    const glm::vec4 origin = projection * view * glm::vec4(0, 0, 0, 1);
    const float half = static_cast<float>(resolution) * 0.5f;
    // At resolution 2048, an origin.x of 0.30005 is 307.2512 texels. It rounds to 307, so the box
    // shifts by -0.2512 / 1024.
    const glm::vec2 texels{origin.x * half, origin.y * half};
    const glm::vec2 offset = (glm::round(texels) - texels) / half;
    // Column 3 holds the translation, and an orthographic w is 1, so the offset moves all points
    // equally.
    projection[3][0] += offset.x;
    projection[3][1] += offset.y;
    const glm::mat4 vp = projection * view;
    Mat4 out;
    std::copy(glm::value_ptr(vp), glm::value_ptr(vp) + 16, out.begin());
    return out;
}

}  // namespace engine
