/*
 * Registers the fields of a controller state under their member names, the same keys that
 * controller content uses for them.
 */
#include "engine/anim/AnimatorState.h"

#include "engine/content/TypeBuilder.h"

namespace engine {

void AnimatorState::Describe(TypeBuilder<AnimatorState>& type) {
    type.Field("m_name", &AnimatorState::m_name);
    type.Field("m_clip", &AnimatorState::m_clip);
    type.Field("m_speed", &AnimatorState::m_speed);
    type.Field("m_loop", &AnimatorState::m_loop);
}

}  // namespace engine
