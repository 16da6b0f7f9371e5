#pragma once
#include <cstdint>

#include "engine/base/Bounds.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/scene/Behaviour.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Rigidbody2D;
template <class T>
class TypeBuilder;

// A 2-D shape. The 2-D world works in x and y of the transforms' world poses and their rotation
// about z; z is ignored, so shapes at any depth meet. The component holds the settings; the world
// shape exists only while it is enabled on an active object, made and removed at once.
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
    bool IsInWorld() const { return m_fixture != nullptr; }

protected:
    Collider2D() = default;
    void HandleEnable() override;
    void HandleDisable() override;
    // Adds the shape to the body: `center` and `angle` (radians) in the body's frame, `scale` the
    // world scale of the transform (x, y).
    virtual b2Fixture* CreateShape(b2Body& body, b2FixtureDef& def, Vector2 center, float angle,
                                   Vector2 scale) const = 0;
    // A shape setting changed: build the world shape again if there is one.
    void Rebuild();

    bool m_isTrigger = false;
    Vector2 m_offset;
    float m_friction = 0.4f;
    float m_bounciness = 0.0f;

private:
    friend class Physics2DWorld;
    friend class Rigidbody2D;
    // Makes the world shape: on the nearest body in the world, or on a static body of its own.
    void Attach();
    void Detach();

    b2Fixture* m_fixture = nullptr;
    b2Body* m_ownBody = nullptr;          // the static body of a collider without a Rigidbody2D
    Rigidbody2D* m_body = nullptr;        // the body it belongs to, when not static
    uint32_t m_staticIndex = UINT32_MAX;  // place in the world's list of static colliders
    Vector2 m_syncedPosition;             // the transform's pose the static body was last placed at
    Quaternion m_syncedRotation;
};

}  // namespace engine
