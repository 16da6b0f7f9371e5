#pragma once
#include "core/ui/Screen.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Shown after a lost run; its control ends the run and goes back to the start screen.
class GameOverScreen : public TSCore::UI::Screen {
public:
    static void Describe(engine::TypeBuilder<GameOverScreen>& type);
    // Bound to the screen's control: restart, then the start screen in its place.
    void ResetGame();
};
