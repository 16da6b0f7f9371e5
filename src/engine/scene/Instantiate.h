#pragma once
#include <type_traits>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class GameObject;
class Transform;

// Deep-copies an object tree: names (the root's gets "(Clone)"), tags, layers, active flags, local
// poses and every described field of every component. References (and persistent call targets)
// into the copied tree point at the copy's counterparts; ones outside it stay as they are. The
// copy joins the active scene, or the parent, and wakes at once. Null (error logged) when the tree
// holds a component of a class the type registry cannot create.
//
// Without a parent the copy takes the original's world pose. Under a parent it keeps the
// original's local pose, or with worldPositionStays its world pose.
// Declared with the scene's objects; defined with the type registry it copies through
// (content/Instantiate.cpp).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// The copy placed at a world position and rotation.
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

namespace detail {
// Copies the component's object; answers the copy's counterpart of the component.
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays);
}  // namespace detail

// Copies the object the component sits on; answers the copy's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* component, Transform* parent = nullptr,
                                                        bool worldPositionStays = false) {
    return static_cast<T*>(detail::InstantiateComponent(component, parent, worldPositionStays));
}

}  // namespace engine
