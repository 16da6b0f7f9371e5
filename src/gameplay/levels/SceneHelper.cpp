/*
 * Thin static wrappers over the engine's scene manager that check a scene can be loaded, or is
 * loaded, before acting on it.
 */
#include "gameplay/levels/SceneHelper.h"

namespace TSGameplay {

void SceneHelper::ReloadScene() {
    if (engine::Scene* active = engine::SceneManager::GetActiveScene())
        engine::SceneManager::LoadScene(active->name(), engine::LoadSceneMode::Single);
}

bool SceneHelper::LoadSceneByName(const std::string& m_name, engine::LoadSceneMode mode) {
    if (!IsSceneValid(m_name)) return false;
    engine::SceneManager::LoadScene(m_name, mode);
    return true;
}

bool SceneHelper::IsSceneValid(const std::string& m_name) {
    return engine::SceneManager::CanLoadScene(m_name);
}

bool SceneHelper::UnloadScene(const std::string& m_name) {
    engine::Scene* scene = engine::SceneManager::GetSceneByName(m_name);
    if (!scene) return false;
    // The unload is asynchronous, so true means it was requested; the scene may still be present
    // on return.
    engine::SceneManager::UnloadSceneAsync(scene);
    return true;
}

}  // namespace TSGameplay
