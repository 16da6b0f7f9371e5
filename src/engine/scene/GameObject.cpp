/*
 * Builds game objects and edits their components, children, tags, layers and active flag.
 * Ownership runs downward through unique_ptr lists, while the parent, scene and transform pointers
 * are plain back references that must be kept in step with those lists. Attaching a component,
 * adding a child or switching the active flag first updates these fields, then hands over to
 * Lifecycle, which reads them to decide which callbacks run.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHooks.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// With no hasTag hook installed, every tag counts as defined.
bool TagDefined(std::string_view tag) {
    auto hasTag = SceneHooks::Current().hasTag;
    return !hasTag || hasTag(tag);
}
}  // namespace

// The transform is pushed directly rather than through AttachComponent, so it is the first
// component and nothing wakes during construction.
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

// False outside a scene and once destruction has begun, whatever the flags say; otherwise one
// inactive ancestor is enough to make it false.
bool GameObject::activeInHierarchy() const {
    if (!m_scene || !m_scene->isLoaded() || lifeState() != LifeState::Created) return false;
    for (const GameObject* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // Callbacks run in here and may destroy this object, so no member is touched afterwards.
    Lifecycle::Refresh(this);
}

void GameObject::SetTag(std::string_view tag) {
    if (!TagDefined(tag)) {
        Debug::LogError(fmt::format("Tag \"{}\" is not defined (object \"{}\").", tag, name));
        return;
    }
    m_tag = std::string(tag);
}

bool GameObject::CompareTag(std::string_view tag) const {
    if (!TagDefined(tag)) {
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
    if (layer == m_layer) return;
    m_layer = layer;
    if (m_transform && m_transform->watched()) m_transform->Notice();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (lifeState() != LifeState::Created) {
        Debug::LogError(fmt::format("\"{}\" is being destroyed; no component can be added to it.", name));
        return nullptr;
    }
    Component* c = component.get();
    c->m_gameObject = this;
    m_components.push_back(std::move(component));
    // Taken before waking, because Awake may destroy the component; the Ref then yields null
    // instead of a dangling pointer.
    Ref<Component> alive(c);
    Lifecycle::WakeComponent(c);
    return alive.Get();
}

// The child is passed by value, so a refused one is freed with its tree on return.
GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    if (!child) return nullptr;
    if (lifeState() != LifeState::Created) {
        Debug::LogError(
            fmt::format("\"{}\" is being destroyed; \"{}\" cannot become its child.", name, child->name));
        return nullptr;
    }
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (o == child.get()) {
            Debug::LogError(fmt::format("\"{}\" cannot become a child of its own descendant.", child->name));
            return nullptr;
        }
    }
    GameObject* c = child.get();
    c->m_parent = this;
    // The scene must be set before waking, since activeInHierarchy is false without one.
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
    // For an object with neither parent nor scene, m_children only gives the reference something
    // to bind to; the next line returns null. The m_parent and m_scene fields are left as they
    // were.
    auto& siblings = m_parent ? m_parent->m_children : (m_scene ? m_scene->m_roots : m_children);
    if (!m_parent && !m_scene) return nullptr;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    return self;
}

// Passes itself as a batch of one; during another destruction, Lifecycle queues it instead.
void GameObject::DestroyNow() {
    Object* self = this;
    Lifecycle::Destroy({&self, 1});
}

}  // namespace engine
