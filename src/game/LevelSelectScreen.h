#pragma once
#include "core/ui/Screen.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// A screen with no actions of its own; nothing in the game opens it.
class LevelSelectScreen : public TSCore::UI::Screen {
public:
    static void Describe(engine::TypeBuilder<LevelSelectScreen>& type);
};
