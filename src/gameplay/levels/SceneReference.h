#pragma once
#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace TSGameplay {

// A scene by the name the engine knows it. Content: {"m_name": "Level3"}.
struct SceneReference {
    std::string m_name;

    const std::string& GetName() const { return m_name; }
    bool Exists() const { return !m_name.empty(); }

    static void Describe(engine::TypeBuilder<SceneReference>& type);
};

}  // namespace TSGameplay
