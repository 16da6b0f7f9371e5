#pragma once
#include <cmath>
#include <cstdint>

#include "engine/base/Bounds.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/physics/ColliderShape.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct BulletAccess;
struct ColliderParts;
}  // namespace detail
template <class T>
class TypeBuilder;

// A shape in the physics world. The component holds only its settings and a handle; the physics
// world builds and owns the live object while the collider is enabled on an object active in a loaded scene,
// and drops it the moment that ends (disable, deactivate, destroy), so nothing is reported for it after.
//
// A collider belongs to the nearest Rigidbody on its object or above it; without one it is static
// and follows its transform. A solid collider of a body is part of the body's shape; a trigger of a
// body is its own object that moves with the body. Changing a setting while live rebuilds it.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    static void Describe(TypeBuilder<Collider>& type);

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsEnabledSelf() const override { return m_enabled; }
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape in the transform's frame (unused by mesh colliders).
    Vector3 center() const { return m_center; }
    void SetCenter(const Vector3& center);

    // The body it moves with while in the world; null for a static collider or one not in the world.
    Rigidbody* attachedRigidbody() const { return m_body; }
    // World-space box around the shape; a zero box at the transform while not in the world.
    Bounds bounds() const;
    bool IsInWorld() const { return m_inWorld; }

    // The shape at the given world scale.
    virtual ColliderShape Shape(const Vector3& scale) const = 0;

protected:
    void HandleEnable() override;
    void HandleDisable() override;
    // A setting changed: a live collider is rebuilt with it.
    void Rebuild();
    // A shape's size times its scale, held at 1e6: past that single-precision contacts lose bodies
    // through it (and far past it the sums overflow).
    static float Extent(float size, float scale) {
        constexpr double MAX_EXTENT = 1e6;
        const double e = std::fabs(static_cast<double>(size) * scale);
        return e < MAX_EXTENT ? static_cast<float>(e) : static_cast<float>(MAX_EXTENT);
    }
    Vector3 m_center = Vector3::zero();

private:
    friend class PhysicsWorld;
    friend struct detail::BulletAccess;
    bool m_enabled = true;
    bool m_isTrigger = false;

    // Live state, while m_inWorld: the handle of what the world made, and the collider's places.
    bool m_inWorld = false;
    detail::ColliderParts* m_parts = nullptr;
    Rigidbody* m_body = nullptr;
    int m_childIndex = -1;               // place in the body's compound shape
    uint32_t m_worldIndex = UINT32_MAX;  // place in the world's list of static colliders
    int m_layer = 0;                     // its object's layer when last paired
    Vector3 m_builtScale = Vector3::one();
    Vector3 m_bodyOffset = Vector3::zero();  // pose in the body's frame, for its triggers
    Quaternion m_bodyRotation = Quaternion::identity();
};

}  // namespace engine
