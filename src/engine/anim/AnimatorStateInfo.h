#pragma once
#include <string_view>

namespace engine {

// What an Animator reports of the state a layer plays.
struct AnimatorStateInfo {
    int shortNameHash = 0;  // Animator::StringToHash(state name)
    int fullPathHash = 0;   // Animator::StringToHash("<layer name>.<state name>")
    // Time in the state over the clip's length; it keeps growing past 1 (a looping state is in its
    // second round at 1.5). A zero-length clip is complete at once: 1.
    float normalizedTime = 0;
    float length = 0;  // of the clip, in seconds
    float speed = 1;   // the state's own speed
    bool loop = false;
    bool valid = false;  // false for a layer that plays nothing

    bool IsName(std::string_view name) const;
};

}  // namespace engine
