#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

// A loaded set of root objects. Owned by the scene manager; it owns its objects.
class Scene {
public:
    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }
    int handle() const { return m_handle; }
    bool isLoaded() const { return m_loaded; }
    size_t rootCount() const { return m_roots.size(); }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }

    // Takes the object (and its tree) as a root; objects active in the hierarchy wake now.
    GameObject* AddRoot(std::unique_ptr<GameObject> object);

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Lifecycle;
    Scene(std::string name, std::string path, int handle)
        : m_name(std::move(name)), m_path(std::move(path)), m_handle(handle) {}

    std::string m_name;
    std::string m_path;
    int m_handle;
    bool m_loaded = true;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace engine
