#pragma once
#include <iosfwd>
#include <string>

#include "engine/base/Vector3.h"

namespace engine {

// Axis-aligned box, stored as centre and half-size.
class Bounds {
public:
    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center, const Vector3& size) : m_center(center), m_extents(size * 0.5f) {}

    constexpr Vector3 center() const { return m_center; }
    constexpr void SetCenter(const Vector3& c) { m_center = c; }
    constexpr Vector3 extents() const { return m_extents; }
    constexpr void SetExtents(const Vector3& e) { m_extents = e; }
    constexpr Vector3 size() const { return m_extents * 2.0f; }
    constexpr void SetSize(const Vector3& s) { m_extents = s * 0.5f; }
    constexpr Vector3 min() const { return m_center - m_extents; }
    constexpr Vector3 max() const { return m_center + m_extents; }
    // Setting one corner keeps the other in place.
    constexpr void SetMin(const Vector3& v) { SetMinMax(v, max()); }
    constexpr void SetMax(const Vector3& v) { SetMinMax(min(), v); }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        m_extents = (max - min) * 0.5f;
        m_center = min + m_extents;
    }

    // Points on the surface are inside.
    bool Contains(const Vector3& point) const;
    // Grows the box just enough to hold the point (or the other box).
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Grows the size by amount on every axis.
    void Expand(float amount);
    void Expand(const Vector3& amount);
    // Touching boxes intersect.
    bool Intersects(const Bounds& other) const;
    // The point itself when inside, else the nearest point on the surface.
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const;

    std::string ToString() const;

private:
    Vector3 m_center;
    Vector3 m_extents;
};

bool operator==(const Bounds& a, const Bounds& b);
inline bool operator!=(const Bounds& a, const Bounds& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Bounds& b);

}  // namespace engine
