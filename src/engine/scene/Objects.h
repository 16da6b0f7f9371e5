#pragma once
#include <vector>

#include "engine/scene/SceneManager.h"

namespace engine {

// First component of class T in the loaded scenes (persistent objects included).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* scene : SceneManager::AllLoadedScenes())
        for (auto& root : scene->roots())
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* scene : SceneManager::AllLoadedScenes())
        for (auto& root : scene->roots()) root->GetComponentsInChildren(out, includeInactive);
    return out;
}

}  // namespace engine
