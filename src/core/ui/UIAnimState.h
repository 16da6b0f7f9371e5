#pragma once
#include <string>

#include "engine/content/TypeBuilder.h"

namespace TSCore::UI {

// One named state a UIAnimator knows, with how its animated positions are meant.
struct UIAnimState {
    static void Describe(engine::TypeBuilder<UIAnimState>& type);

    std::string animationName;
    // The animation's positions are offsets from where the animation started.
    bool isPositionRelative = false;
    // The object starts where it was and blends into the animated position.
    bool overrideFirstPosition = false;
    // The animator's hash of the name, -1 until first asked for.
    int animationNameHash = -1;

    int NameHash();
};

}  // namespace TSCore::UI
