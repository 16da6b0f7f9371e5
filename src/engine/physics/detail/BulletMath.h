/*
 * Copies vectors and quaternions component by component between the engine's types and Bullet's,
 * and joins a position and a rotation into one Bullet transform.
 */
#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"

namespace engine {

// Conversions between the engine's value types and Bullet's (both single precision).
struct BulletMath {
    static btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
    // Both sides keep w last, so the order carries over unchanged.
    static btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
    static Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
    static Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
    static btTransform Pose(const Vector3& position, const Quaternion& rotation) {
        // btTransform takes the rotation first, the reverse of this function's parameters.
        return btTransform(ToBt(rotation), ToBt(position));
    }
};

}  // namespace engine
