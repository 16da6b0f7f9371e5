#pragma once
#include <string>

#include "core/BaseBehaviour.h"
#include "engine/base/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

// Shows the player's level, counted from 1, in a text of its screen.
class LevelNumberLabel : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<LevelNumberLabel>& type);

    // Set in the scene; "{0}" stands for the level number.
    engine::Ref<engine::Text> m_text;
    std::string m_format = "Level {0}";

protected:
    void OnEnable() override;
};
