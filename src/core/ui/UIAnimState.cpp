/*
 * Computes a state's name hash on first use and keeps it. Code that changes animationName
 * afterwards must set animationNameHash back to -1, or the old hash stays.
 */
#include "core/ui/UIAnimState.h"

#include "engine/anim/Animator.h"

namespace TSCore::UI {

void UIAnimState::Describe(engine::TypeBuilder<UIAnimState>& type) {
    type.Field("animationName", &UIAnimState::animationName);
    type.Field("isPositionRelative", &UIAnimState::isPositionRelative);
    type.Field("overrideFirstPosition", &UIAnimState::overrideFirstPosition);
}

int UIAnimState::NameHash() {
    if (animationNameHash == -1) animationNameHash = engine::Animator::StringToHash(animationName);
    return animationNameHash;
}

}  // namespace TSCore::UI
