#pragma once
#include <string>

#include "engine/scene/SceneManager.h"

namespace TSGameplay {

// Whole-scene loads by name.
class SceneHelper {
public:
    SceneHelper() = delete;
    // The active scene again, by name, replacing everything.
    static void ReloadScene();
    // False (nothing loaded) when the engine cannot load a scene of that name.
    static bool LoadSceneByName(const std::string& m_name,
                                engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
    static bool IsSceneValid(const std::string& m_name);
    // Starts unloading the loaded scene of that name; false when none is loaded.
    static bool UnloadScene(const std::string& m_name);
};

}  // namespace TSGameplay
