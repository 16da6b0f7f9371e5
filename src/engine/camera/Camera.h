#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ray.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector3.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// Gradient: the view is filled with a sky of m_BackgroundGradient's 2 or 3 colours, keyed to the
// direction each pixel looks in: the first straight up, the last straight down, and the middle one
// (with 2, their mix) on the horizon, whatever the camera's pitch, so fog of the middle colour
// fades into the sky with no edge; without colours it clears to the background colour as
// SolidColor does.
enum class CameraClearFlags { SolidColor, Depth, Nothing, Gradient };

// A perspective camera looking along its object's forward axis (+z), drawing into the part of the
// target its normalised viewport rect covers, after cameras of lower depth. Viewport points are
// 0..1 from the bottom left of that rect with z the distance in front of the camera in world
// units; screen points are pixels of the whole target, y up. Conversions work without any back
// end (the target size is the render world's).
class Camera final : public Behaviour {
public:
    static void Describe(TypeBuilder<Camera>& type);
    ~Camera() override;

    // The enabled camera tagged "MainCamera" (the first one enabled); null when there is none.
    static Camera* main();
    static int allCamerasCount();

    Color backgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const Color& c) { m_BackgroundColor = c; }
    // Top first; 2 or 3 colours, or none. Any other count is refused with an error.
    const std::vector<Color>& backgroundGradient() const { return m_BackgroundGradient; }
    void SetBackgroundGradient(const std::vector<Color>& colors);
    CameraClearFlags clearFlags() const { return m_ClearFlags; }
    void SetClearFlags(CameraClearFlags f) { m_ClearFlags = f; }
    float fieldOfView() const { return m_FieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    // Clip distances are kept usable: near in 0.01..1e8, far beyond near by at least 0.01 (or
    // 1e-4 of near) and at most 1e9; a field of view in 0.00001..179 degrees. Values out of range
    // are clamped; values that are not finite are refused with an error.
    float nearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float d);
    float farClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float d);
    Rect rect() const { return m_Rect; }
    void SetRect(const Rect& r);
    float depth() const { return m_Depth; }
    // Not a number is refused with an error: the draw order of cameras sorts by depth.
    void SetDepth(float d);

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Projection times view, column-major, GL clip conventions.
    Mat4 ViewProjection() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    void Validate();
    Color m_BackgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    std::vector<Color> m_BackgroundGradient;
    CameraClearFlags m_ClearFlags = CameraClearFlags::SolidColor;
    float m_FieldOfView = 60.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    Rect m_Rect{0, 0, 1, 1};
    float m_Depth = 0.0f;
    size_t m_worldIndex = SIZE_MAX;
};

}  // namespace engine
