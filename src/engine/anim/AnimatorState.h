#pragma once
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/base/Ref.h"

namespace engine {

template <class T>
class TypeBuilder;

// One state of a controller layer: a clip played at a speed, once (holding its last pose) or looping.
struct AnimatorState {
    std::string m_name;
    Ref<AnimationClip> m_clip;  // none: a state that animates nothing, of length 0
    float m_speed = 1;
    bool m_loop = false;

    static void Describe(TypeBuilder<AnimatorState>& type);
};

}  // namespace engine
