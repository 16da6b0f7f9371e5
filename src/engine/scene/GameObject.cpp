#include "engine/scene/GameObject.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

GameObject::GameObject(std::string objectName) {
    name = std::move(objectName);
    auto transform = std::make_unique<Transform>();
    m_transform = transform.get();
    m_transform->m_gameObject = this;
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition.
    m_children.clear();
    while (!m_components.empty()) m_components.pop_back();
}

GameObject* GameObject::Create(std::string objectName) {
    Scene* scene = SceneManager::GetActiveScene();
    return scene->AddRoot(std::unique_ptr<GameObject>(new GameObject(std::move(objectName))));
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string objectName) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(objectName)));
}

bool GameObject::activeInHierarchy() const {
    if (!m_scene || !m_scene->isLoaded() || m_beingDestroyed) return false;
    for (const GameObject* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    bool isActive = activeInHierarchy();
    if (wasActive == isActive) return;
    if (isActive)
        Lifecycle::Wake(this);
    else
        Lifecycle::Sleep(this);
}

void GameObject::SetTag(std::string_view tag) {
    if (!ProjectSettings::HasTag(tag)) {
        Debug::LogError(fmt::format("Tag \"{}\" is not defined (object \"{}\").", tag, name));
        return;
    }
    m_tag = std::string(tag);
}

bool GameObject::CompareTag(std::string_view tag) const {
    if (!ProjectSettings::HasTag(tag)) {
        Debug::LogError(fmt::format("Tag \"{}\" is not defined.", tag));
        return false;
    }
    return m_tag == tag;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError(fmt::format("Layer {} is outside 0..31 (object \"{}\").", layer, name));
        return;
    }
    m_layer = layer;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (!component || m_beingDestroyed) return nullptr;
    Component* c = component.get();
    c->m_gameObject = this;
    m_components.push_back(std::move(component));
    Ref<Component> alive(c);
    Lifecycle::WakeComponent(c);
    return alive.Get();
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    if (!child || m_beingDestroyed) return nullptr;
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (o == child.get()) {
            Debug::LogError(fmt::format("\"{}\" cannot become a child of its own descendant.", child->name));
            return nullptr;
        }
    }
    GameObject* c = child.get();
    c->m_parent = this;
    c->SetSceneRecursive(m_scene);
    m_children.push_back(std::move(child));
    Lifecycle::NotifyChildrenChanged(this);
    Lifecycle::Wake(c);
    return c;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (auto& child : m_children) child->SetSceneRecursive(scene);
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto& siblings = m_parent ? m_parent->m_children : (m_scene ? m_scene->m_roots : m_children);
    if (!m_parent && !m_scene) return nullptr;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    return self;
}

void GameObject::DestroyNow() {
    if (m_beingDestroyed) return;
    if (!m_scene && !m_parent) {
        Debug::LogError(fmt::format("\"{}\" is a template or is being built; it is not destroyed.", name));
        return;
    }
    Lifecycle::TearDown(this);
    GameObject* parent = m_parent;
    std::unique_ptr<GameObject> self = DetachFromOwner();
    self.reset();
    if (parent) Lifecycle::NotifyChildrenChanged(parent);
}

// ---- Component

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}
const std::string& Component::tag() const {
    return m_gameObject->tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return m_gameObject->CompareTag(tag);
}

void Component::DestroyNow() {
    GameObject* owner = m_gameObject;
    if (!owner || m_destroyed) return;
    m_destroyed = true;
    if (m_live) {
        m_live = false;
        HandleDisable();
    }
    if (m_awake) HandleDestroy();
    auto& list = owner->m_components;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it != list.end()) list.erase(it);  // deletes this
}

// ---- Lifecycle

void Lifecycle::WakeComponent(Component* c) {
    GameObject* o = c->m_gameObject;
    if (!o->activeInHierarchy()) return;
    // Awake may destroy the component, or its object, on the spot.
    Ref<Component> alive(c);
    Ref<GameObject> owner(o);
    if (!c->m_awake) {
        c->m_awake = true;
        c->HandleAwake();
        if (!alive || !owner) return;
    }
    if (!c->m_destroyed && !c->m_live && c->IsEnabledSelf() && o->activeInHierarchy()) {
        c->m_live = true;
        c->HandleEnable();
    }
}

void Lifecycle::Wake(GameObject* root) {
    if (!root->activeInHierarchy()) return;
    Ref<GameObject> alive(root);
    // Indexes, not iterators: callbacks may add or remove components and children.
    auto& components = root->m_components;
    for (size_t i = 0; i < components.size();) {
        Component* c = components[i].get();
        WakeComponent(c);
        if (!alive || !root->activeInHierarchy()) return;
        if (i < components.size() && components[i].get() == c) ++i;
    }
    auto& children = root->m_children;
    for (size_t i = 0; i < children.size();) {
        GameObject* child = children[i].get();
        Wake(child);
        if (!alive || !root->activeInHierarchy()) return;
        if (i < children.size() && children[i].get() == child) ++i;
    }
}

void Lifecycle::Sleep(GameObject* root) {
    for (size_t i = 0; i < root->m_components.size(); ++i) {
        Component* c = root->m_components[i].get();
        if (c->m_live) {
            c->m_live = false;
            c->HandleDisable();
        }
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllCoroutines();
    }
    for (size_t i = 0; i < root->m_children.size(); ++i) {
        GameObject* child = root->m_children[i].get();
        if (child->m_activeSelf) Sleep(child);
    }
}

namespace {
void MarkAndDisable(GameObject* o, std::vector<GameObject*>& order) {
    order.push_back(o);
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllCoroutines();
    }
    for (size_t i = 0; i < o->children().size(); ++i) MarkAndDisable(o->children()[i].get(), order);
}
}  // namespace

void Lifecycle::TearDown(GameObject* root) {
    std::vector<GameObject*> order;
    MarkAndDisable(root, order);
    for (GameObject* o : order) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_live) {
                c->m_live = false;
                c->HandleDisable();
            }
        }
    }
    for (GameObject* o : order) o->m_beingDestroyed = true;
    for (GameObject* o : order) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_awake && !c->m_destroyed) {
                c->m_destroyed = true;
                c->HandleDestroy();
            }
        }
    }
}

void Lifecycle::NotifyChildrenChanged(GameObject* parent) {
    if (!parent->activeInHierarchy()) return;
    for (size_t i = 0; i < parent->m_components.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(parent->m_components[i].get()))
            if (b->IsLive()) b->OnTransformChildrenChanged();
}

// ---- Object statics that need the scene

void Object::DestroyNow() {
    Debug::LogError(fmt::format("\"{}\" is an asset or engine object and cannot be destroyed.", name));
}

}  // namespace engine
