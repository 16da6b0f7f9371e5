/*
 * Answers containment, overlap and distance questions about an axis-aligned box, and grows it. The
 * queries derive both corners from the stored centre and extents, while taking in a point rebuilds
 * centre and extents through SetMinMax. A negative extent puts min above max on that axis, so
 * Contains then rejects every point.
 */
#include "engine/base/Bounds.h"

#include <fmt/format.h>

#include <ostream>

#include "engine/base/Mathf.h"

namespace engine {

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

void Bounds::Encapsulate(const Vector3& point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

// Two opposite corners are enough, because each point stretches every axis independently.
void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

// Half the amount goes on each side: Expand(2) turns a size of 4 into 6 about the same centre.
void Bounds::Expand(float amount) {
    m_extents += Vector3::one() * (amount * 0.5f);
}
void Bounds::Expand(const Vector3& amount) {
    m_extents += amount * 0.5f;
}

bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 lo = min(), hi = max();
    const Vector3 olo = other.min(), ohi = other.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    const Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y),
            Mathf::Clamp(point.z, lo.z, hi.z)};
}

// Zero inside or on the surface, where ClosestPoint returns the point unchanged.
float Bounds::SqrDistance(const Vector3& point) const {
    return (ClosestPoint(point) - point).sqrMagnitude();
}

std::string Bounds::ToString() const {
    return fmt::format("Center: {}, Extents: {}", m_center.ToString(), m_extents.ToString());
}

bool operator==(const Bounds& a, const Bounds& b) {
    return a.center() == b.center() && a.extents() == b.extents();
}

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "Center: " << b.center() << ", Extents: " << b.extents();
}

}  // namespace engine
