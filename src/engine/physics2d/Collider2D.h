#pragma once
#include <cstdint>

#include "engine/base/Bounds.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/physics2d/Collider2DShape.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Rigidbody2D;
namespace detail {
struct Collider2DParts;
}  // namespace detail
template <class T>
class TypeBuilder;

// A 2-D shape. The 2-D world works in x and y of the transforms' world poses and their rotation
// about z; z is ignored, so shapes at any depth meet. The component holds the settings and a handle;
// the world makes and owns the shape only while it is enabled on an active object, at once.
//
// It belongs to the nearest Rigidbody2D in the world on its object or a parent, placed where it
// sits relative to that body when it joins it; without one it is static and follows its own
// transform (read at every fixed step). Moving a collider relative to its body afterwards, or
// moving it under another body, is not followed: disable and enable it, or change a setting, to
// place it anew.
//
// Contacts: two solid colliders collide when at least one has a dynamic body; a trigger meets any
// collider when at least one of the two has a body, kinematic counts. Both need LayersCollide of
// their objects' layers. OnTriggerEnter2D, OnTriggerExit2D and OnCollisionEnter2D go, once per new
// pair, to the awake behaviours of the collider's object and, when different, of its body's object.
// A collider disabled while touching reports the exit at the next step; a destroyed one reports
// nothing more.
class Collider2D : public Behaviour {
public:
    static void Describe(TypeBuilder<Collider2D>& type);
    ~Collider2D() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    Vector2 offset() const { return m_offset; }
    void SetOffset(const Vector2& offset);
    float friction() const { return m_friction; }
    // Friction and bounciness are refused (error logged, old value kept) when negative or not finite.
    void SetFriction(float friction);
    float bounciness() const { return m_bounciness; }
    void SetBounciness(float bounciness);

    // The enabled body it belongs to, or null for a static collider or one not in the world.
    Rigidbody2D* attachedRigidbody() const;
    // The world box around the shape (z size 0); empty (size 0 at the transform) when not in the world.
    Bounds bounds() const;
    // Whether the shape is in the world now.
    bool IsInWorld() const { return m_parts != nullptr; }

protected:
    Collider2D() = default;
    void HandleEnable() override;
    void HandleDisable() override;
    // The shape at `scale`, the world scale of the transform (x, y).
    virtual Collider2DShape Shape(Vector2 scale) const = 0;
    // A shape setting changed: build the world shape again if there is one.
    void Rebuild();

    bool m_isTrigger = false;
    Vector2 m_offset;
    float m_friction = 0.4f;
    float m_bounciness = 0.0f;

private:
    friend class Physics2DWorld;
    friend class Rigidbody2D;

    detail::Collider2DParts* m_parts = nullptr;  // handle of the world's shape, while in the world
    Rigidbody2D* m_body = nullptr;               // the body it belongs to, when not static
    uint32_t m_staticIndex = UINT32_MAX;         // place in the world's list of static colliders
    Vector2 m_syncedPosition;                    // the transform's pose the static body was last placed at
    Quaternion m_syncedRotation;
};

}  // namespace engine
