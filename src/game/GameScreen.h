#pragma once
#include "core/ui/Screen.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The screen of a running run. Each one created starts the run once.
class GameScreen : public TSCore::UI::Screen {
public:
    static void Describe(engine::TypeBuilder<GameScreen>& type);

protected:
    void Start() override;
};
