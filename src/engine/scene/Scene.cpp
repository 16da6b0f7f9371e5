/*
 * Lists a scene's roots as plain pointers and takes new objects in as roots.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Lifecycle.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size());
    for (auto& r : m_roots) out.push_back(r.get());
    return out;
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) {
    GameObject* o = object.get();
    o->m_parent = nullptr;
    o->SetSceneRecursive(this);
    // Stored before the wake, so callbacks already find the object among the roots.
    m_roots.push_back(std::move(object));
    Lifecycle::Wake(o);
    return o;
}

}  // namespace engine
