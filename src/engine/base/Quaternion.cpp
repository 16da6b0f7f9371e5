/*
 * Builds rotations from Euler angles, an axis, a look direction or a pair of vectors, reads them
 * back as angles, and interpolates between them. Euler conversions run through a local double
 * quaternion and narrow to float at the end. The clamped Slerp and Lerp limit t and hand over to
 * their unclamped versions, while RotateTowards turns an angle limit into a fraction for
 * SlerpUnclamped. Interpolation flips the sign of one side where needed, then normalises the
 * blend.
 */
#include "engine/base/Quaternion.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/ext/quaternion_float.hpp>
#include <ostream>

#include "engine/base/Mathf.h"

namespace engine {

namespace {

// Euler conversions run in double: near gimbal lock float loses the angles that matter.
struct QuatD {
    double x, y, z, w;
};

// Same product and order as the float operator*: b acts first, then a.
QuatD Mul(const QuatD& a, const QuatD& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;

// Axis 0 is x, 1 is y and any other value is z. A quaternion holds half the angle, so 90 degrees
// about x is about (0.7071, 0, 0, 0.7071).
QuatD AxisRotation(int axis, double degrees) {
    const double half = degrees * kDeg2Rad * 0.5;
    const double s = std::sin(half);
    const double c = std::cos(half);
    if (axis == 0) return {s, 0.0, 0.0, c};
    if (axis == 1) return {0.0, s, 0.0, c};
    return {0.0, 0.0, s, c};
}

// Degrees wrapped into [0, 360).
float WrapDegrees(double radians) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below. A tiny
    // negative angle can round up to 360 when narrowed to float, which the last line turns into 0.
    double deg = std::fmod(radians / kDeg2Rad, 360.0);
    if (deg < 0.0) deg += 360.0;
    float result = static_cast<float>(deg);
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion::Quaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}

// Setting members by name keeps this independent of the argument order of GLM's constructor.
glm::quat Quaternion::ToGlm() const {
    glm::quat q;
    q.x = x;
    q.y = y;
    q.z = z;
    q.w = w;
    return q;
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // eulerAngles undoes y, then x, and reads z from the rest, so this order and that extraction
    // must change together.
    const QuatD q = Mul(Mul(AxisRotation(1, yDeg), AxisRotation(0, xDeg)), AxisRotation(2, zDeg));
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

Quaternion Quaternion::Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 Quaternion::eulerAngles() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0.0) return Vector3::zero();
    const QuatD q{x / n, y / n, z / n, w / n};
    // Rotation matrix entries of R = Ry * Rx * Rz that pin down x and y.
    const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m20 = 2.0 * (q.x * q.z - q.w * q.y);
    const double cosX = std::hypot(m02, m22);
    // cosX is never negative, so x comes out between -90 and 90 before wrapping. Other inputs
    // return as an equivalent triple: Euler(120, 0, 0) reads back as about (60, 180, 180).
    const double ax = std::atan2(-m12, cosX);
    // At gimbal lock only y and z together are known; put it all in y and leave z at 0.
    const double ay = cosX > 1e-5 ? std::atan2(m02, m22) : std::atan2(-m20, m00);
    // z is whatever remains after undoing y and x, so the result reproduces q even when y is imprecise.
    const QuatD qxInv = AxisRotation(0, -ax / kDeg2Rad);
    const QuatD qyInv = AxisRotation(1, -ay / kDeg2Rad);
    const QuatD qz = Mul(Mul(qxInv, qyInv), q);
    const double az = 2.0 * std::atan2(qz.z, qz.w);
    return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    const Quaternion q = normalized();
    const Vector3 v{q.x, q.y, q.z};
    const float s = v.magnitude();
    // s is never negative, so the angle lies between 0 and 360; a negative w gives more than 180.
    // With almost no vector part the axis has no usable direction, and right() is reported.
    angleDeg = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    axis = s > 1e-7f ? v / s : Vector3::right();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    const Vector3 r = Vector3::Cross(up, f).normalized();
    // Up along forward (or zero) leaves the roll undefined: take the shortest turn from forward instead.
    if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward(), f);
    const Vector3 u = Vector3::Cross(f, r);

    // Columns of the rotation matrix are the rotated right, up and forward axes.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch derives the component that is safely large first and divides by it, avoiding a
    // near-zero divisor. A positive trace means w is above 0.5; for identity the trace is 3, s is
    // 0.25 and w is 1. A half turn about y has trace -1 and takes the m11 branch, with s = 4 and y
    // = 1.
    if (trace > 0.0f) {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    const float d = Vector3::Dot(a, b);
    // For opposite vectors both the cross product and 1 + d vanish, leaving nothing to normalise
    // below. The second axis choice covers a lying along right().
    if (d < -1.0f + 1e-6f) {
        // Opposite: any axis perpendicular to a works for the half turn.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle); both share the factor 2 *
    // cos(angle / 2), so normalising leaves the half-angle form without trigonometry. At 90
    // degrees w becomes 1 / sqrt(2).
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; pick the sign that takes the short way.
    const float sign = d < 0.0f ? -1.0f : 1.0f;
    d *= sign;
    float wa, wb;
    // Close to 1, sinTheta approaches zero and the division below loses its meaning, so plain
    // linear weights take over.
    if (d > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb *= sign;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float wa = 1.0f - t;
    const float wb = Dot(a, b) < 0.0f ? -t : t;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Guards the division below. With 90 degrees to go and a limit of 30, t is 1/3; fmin stops the
    // turn at to, but a negative limit turns away from it.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return identity();
    // Dividing by the squared length makes this a true inverse for non-unit quaternions too.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // atan2 of the relative rotation stays accurate for tiny angles, unlike acos of the dot.
    const Quaternion r = Quaternion{-a.x, -a.y, -a.z, a.w} * b;
    const float s = Vector3{r.x, r.y, r.z}.magnitude();
    // fabs treats q and -q alike, which keeps the angle between 0 and 180.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

std::string Quaternion::ToString() const {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", x, y, z, w);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w);
}

}  // namespace engine
