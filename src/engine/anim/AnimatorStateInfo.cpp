/*
 * Matches a name against either stored hash, so short state names and "layer.state" paths both
 * work.
 */
#include "engine/anim/AnimatorStateInfo.h"

#include "engine/anim/Animator.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    return valid && (hash == shortNameHash || hash == fullPathHash);
}

}  // namespace engine
