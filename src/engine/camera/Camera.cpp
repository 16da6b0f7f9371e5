/*
 * Turns a camera's lens settings, viewport rect and object transform into a view-projection matrix
 * and into conversions between world, viewport and screen points. Setters and the check after
 * loading limit the settings first, because the conversions divide by values derived from them.
 * Enabling and disabling add the camera to and remove it from RenderWorld's list, which the static
 * lookups read. Screen conversions go through viewport space, and RenderWorld's target size
 * supplies the pixels and the aspect ratio.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
constexpr float DEG = 3.14159265358979323846f / 180.0f;
constexpr float MIN_NEAR = 0.01f;
// Past these the projection's terms (2 far near, far + near) overflow a float.
constexpr float MAX_NEAR = 1e8f;
constexpr float MAX_FAR = 1e9f;

// The far plane must stay distinguishable from the near one in float, however far that is.
float MinFar(float nearPlane) {
    // The relative part takes over above a near distance of 100: near 0.3 gives 0.31, near 1000
    // gives 1000.1.
    return nearPlane + std::max(0.01f, nearPlane * 1e-4f);
}

// An empty string means the count is accepted. Otherwise the text is a predicate that
// SetBackgroundGradient puts after "it", so it has to read on from there.
std::string GradientColors(const std::vector<Color>& colors) {
    return colors.empty() || colors.size() == 2 || colors.size() == 3
               ? std::string()
               : "must be 2 or 3 colours, top first (or none)";
}

// Rotations are stored as set; a quaternion of the wrong length still means its rotation.
Quaternion Facing(const Transform* t) {
    return t->rotation().normalized();
}
}  // namespace

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Base<Behaviour>();
    type.Enum<CameraClearFlags>({{"SolidColor", CameraClearFlags::SolidColor},
                                 {"Depth", CameraClearFlags::Depth},
                                 {"Nothing", CameraClearFlags::Nothing},
                                 {"Gradient", CameraClearFlags::Gradient}});
    type.Field("m_BackgroundColor", &Camera::m_BackgroundColor);
    type.Field("m_BackgroundGradient", &Camera::m_BackgroundGradient, &GradientColors);
    type.Field("m_ClearFlags", &Camera::m_ClearFlags);
    type.Field("m_FieldOfView", &Camera::m_FieldOfView);
    type.Field("m_NearClipPlane", &Camera::m_NearClipPlane);
    type.Field("m_FarClipPlane", &Camera::m_FarClipPlane);
    type.Field("m_Rect", &Camera::m_Rect);
    type.Field("m_Depth", &Camera::m_Depth);
    type.AfterLoad(&Camera::Validate);
}

Camera::~Camera() {
    // The world's list holds plain pointers, so an entry left behind would dangle.
    RenderWorld::RemoveCamera(this);
}

void Camera::OnEnable() {
    RenderWorld::AddCamera(this);
}

void Camera::OnDisable() {
    RenderWorld::RemoveCamera(this);
}

Camera* Camera::main() {
    // Walks the list on every call and caches nothing, so a change of tag or of enabled cameras
    // shows at once.
    for (Camera* c : RenderWorld::cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::allCamerasCount() {
    return static_cast<int>(RenderWorld::cameras().size());
}

// Content can hold anything; a camera that cannot project would divide by zero everywhere.
void Camera::Validate() {
    const float fov = m_FieldOfView, nearPlane = m_NearClipPlane, farPlane = m_FarClipPlane;
    SetFieldOfView(fov);
    // Near is limited before far because far's lower bound is computed from it. A near of 1e12
    // left as loaded would put that bound above MAX_FAR, and std::clamp requires its lower bound
    // not to exceed the upper.
    SetNearClipPlane(nearPlane);
    SetFarClipPlane(farPlane);
    SetRect(m_Rect);
}

void Camera::SetBackgroundGradient(const std::vector<Color>& colors) {
    // A refused gradient leaves the previous one in place.
    if (const std::string why = GradientColors(colors); !why.empty()) {
        Debug::LogError(fmt::format("Camera: a background gradient of {} colours is refused; it {}.",
                                    colors.size(), why));
        return;
    }
    m_BackgroundGradient = colors;
}

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) {
        Debug::LogError("Camera: the field of view must be a finite number of degrees.");
        return;
    }
    // The conversions use the tangent of half this angle. The lower limit keeps it above zero,
    // where it is a divisor, and the upper one keeps the half angle short of 90 degrees, where it
    // would grow without bound.
    m_FieldOfView = std::clamp(degrees, 0.00001f, 179.0f);
}

void Camera::SetNearClipPlane(float d) {
    if (!std::isfinite(d)) {
        Debug::LogError("Camera: the near clip plane must be a finite distance.");
        return;
    }
    m_NearClipPlane = std::clamp(d, MIN_NEAR, MAX_NEAR);
    // Raising near pushes far along: near 2000 with far 1000 moves far to 2000.2. Lowering near
    // again does not bring far back.
    if (m_FarClipPlane < MinFar(m_NearClipPlane)) m_FarClipPlane = MinFar(m_NearClipPlane);
}

void Camera::SetFarClipPlane(float d) {
    if (!std::isfinite(d)) {
        Debug::LogError("Camera: the far clip plane must be a finite distance.");
        return;
    }
    m_FarClipPlane = std::clamp(d, MinFar(m_NearClipPlane), MAX_FAR);
}

void Camera::SetRect(const Rect& r) {
    // Clamped to the target, as the engine draws it.
    const float x0 = std::clamp(std::isfinite(r.x) ? r.x : 0.0f, 0.0f, 1.0f);
    const float y0 = std::clamp(std::isfinite(r.y) ? r.y : 0.0f, 0.0f, 1.0f);
    // Edges are clamped, not the size, so a rect hanging over the target is cut rather than
    // shifted: x -0.25 with width 0.5 becomes x 0, width 0.25. The lower bound x0 turns a negative
    // width into 0.
    const float x1 = std::clamp(std::isfinite(r.x + r.width) ? r.x + r.width : 1.0f, x0, 1.0f);
    const float y1 = std::clamp(std::isfinite(r.y + r.height) ? r.y + r.height : 1.0f, y0, 1.0f);
    // Written only after all four edges are computed, since Validate passes m_Rect itself as r.
    m_Rect = Rect(x0, y0, x1 - x0, y1 - y0);
}

void Camera::SetDepth(float d) {
    if (std::isnan(d)) {
        Debug::LogError("Camera: the depth must be a number.");
        return;
    }
    m_Depth = d;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(RenderWorld::width()), h = static_cast<float>(RenderWorld::height());
    // Origin and size are rounded to whole pixels separately. A very small rect can end up with no
    // pixels: 0.0004 of a 1000-pixel target is 0.4, which rounds to 0.
    return Rect(std::round(m_Rect.x * w), std::round(m_Rect.y * h), std::round(m_Rect.width * w),
                std::round(m_Rect.height * h));
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width);
}

int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height);
}

float Camera::aspect() const {
    const Rect p = pixelRect();
    // A viewport without pixels counts as square, which keeps the projection and
    // WorldToViewportPoint from dividing by zero.
    return p.width > 0 && p.height > 0 ? p.width / p.height : 1.0f;
}

Mat4 Camera::ViewProjection() const {
    const Transform* t = transform();
    const Quaternion q = Facing(t);
    const Vector3 p = t->position();
    // The world is left-handed (+z forward); GL's eye space looks down -z, so z is mirrored.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y, p.z)) *
                            glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    // The inverse brings a point into camera space first, and the mirror then flips z, so a point
    // 5 units ahead lands at -5. Only position and rotation enter the matrix; the object's scale
    // does not affect the view.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
    const glm::mat4 projection =
        glm::perspective(m_FieldOfView * DEG, aspect(), m_NearClipPlane, m_FarClipPlane);
    const glm::mat4 vp = projection * view;
    Mat4 out;
    std::copy(glm::value_ptr(vp), glm::value_ptr(vp) + 16, out.begin());
    return out;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    // Camera space: x right, y up, z forward.
    const Vector3 local = Quaternion::Inverse(Facing(t)) * (world - t->position());
    const float tanHalf = std::tan(m_FieldOfView * DEG * 0.5f);
    // A point in the camera's own plane has no projection, so it reports the viewport centre at
    // depth 0.
    if (local.z == 0.0f) return {0.5f, 0.5f, 0.0f};
    // Divided by z first: a tiny z times a narrow lens would round to 0 and give 0/0.
    const float x = local.x / local.z / (tanHalf * aspect());
    const float y = local.y / local.z / tanHalf;
    // With a 90 degree lens and aspect 1, local (1, 0, 2) gives x = 0.5 and so viewport x 0.75.
    // Points behind the camera have a negative z and come out mirrored, so callers must check z
    // before using x and y.
    return {0.5f + 0.5f * x, 0.5f + 0.5f * y, local.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect p = pixelRect();
    // A viewport without pixels yields 0 on that axis instead of a division by zero.
    return {p.width > 0 ? (s.x - p.x) / p.width : 0.0f, p.height > 0 ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Transform* t = transform();
    const float tanHalf = std::tan(m_FieldOfView * DEG * 0.5f);
    // Undoes WorldToViewportPoint: with a 90 degree lens and aspect 1, viewport (0.75, 0.5, 2)
    // returns to local (1, 0, 2). Here z is depth along the forward axis, not distance along the
    // line of sight, and at z = 0 every x and y gives the camera's position.
    const Vector3 local{(2.0f * v.x - 1.0f) * v.z * tanHalf * aspect(), (2.0f * v.y - 1.0f) * v.z * tanHalf,
                        v.z};
    return t->position() + Facing(t) * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    // The z passed in is ignored; the ray starts on the near plane, so whatever lies between the
    // camera and that plane is not on it.
    const Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, m_NearClipPlane});
    return Ray(nearPoint, nearPoint - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

}  // namespace engine
