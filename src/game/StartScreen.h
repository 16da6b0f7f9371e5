#pragma once
#include "core/ui/Screen.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The first screen of a run: its start control replaces it by the game screen.
class StartScreen : public TSCore::UI::Screen {
public:
    static void Describe(engine::TypeBuilder<StartScreen>& type);
    // Bound to the start control in the template.
    void StartGame();

protected:
};
