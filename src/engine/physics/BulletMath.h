#pragma once
#include <cmath>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"

namespace engine {

// Conversions between the engine's value types and Bullet's (both single precision).
struct BulletMath {
    static btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
    static btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
    static Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
    static Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
    static btTransform Pose(const Vector3& position, const Quaternion& rotation) {
        return btTransform(ToBt(rotation), ToBt(position));
    }
    // A shape's size times its scale, held at 1e6: past that Bullet's single-precision contacts lose
    // bodies through it (and far past it the sums overflow).
    static float Extent(float size, float scale) {
        constexpr double MAX_EXTENT = 1e6;
        const double e = std::fabs(static_cast<double>(size) * scale);
        return e < MAX_EXTENT ? static_cast<float>(e) : static_cast<float>(MAX_EXTENT);
    }
};

}  // namespace engine
