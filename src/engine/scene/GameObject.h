#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;
class Transform;

// A named node of a scene: a transform, components and children it owns.
class GameObject final : public Object {
public:
    // A new object at the root of the active scene, woken at once.
    static GameObject* Create(std::string name = "GameObject");
    // An object in no scene (a template, or one being built); nothing in it wakes until it is added.
    static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");
    ~GameObject() override;

    Transform* transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    const std::string& tag() const { return m_tag; }
    // Unknown tags are refused with an error, as content can only use the project's tags.
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const;
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        T* component = new T(std::forward<Args>(args)...);
        // Null when the component's own Awake destroyed it.
        return AttachComponent(std::unique_ptr<Component>(component)) ? component : nullptr;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    // Takes a detached object (and its tree) as the last child, keeping its local pose; it wakes if
    // it is now active in the hierarchy. This is how trees are built before they join a scene.
    GameObject* AddChild(std::unique_ptr<GameObject> child);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Both searches go by the hierarchy: without includeInactive they skip an object that is not
    // active in it (under an inactive parent too). A tree outside any scene goes by its own flags.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !SearchableRoot()) return nullptr;
        return FindInChildren<T>(includeInactive);
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !SearchableRoot()) return;
        CollectInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    GameObject* parent() const { return m_parent; }

protected:
    void DestroyNow() override;

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    explicit GameObject(std::string name);

    bool SearchableRoot() const { return m_scene ? activeInHierarchy() : true; }
    template <class T>
    T* FindInChildren(bool includeInactive) const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : m_children)
            if (includeInactive || child->m_activeSelf)
                if (T* t = child->FindInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        GetComponents(out);
        for (const auto& child : m_children)
            if (includeInactive || child->m_activeSelf) child->CollectInChildren(out, includeInactive);
    }

    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<GameObject> DetachFromOwner();

    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}

}  // namespace engine
