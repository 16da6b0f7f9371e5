#pragma once
#include <string_view>

namespace engine {

class Behaviour;

// What the scene folder needs from the frame loop and the project settings, which sit above it:
// the loop installs these when it is linked in (app/Runtime.cpp). Without a loop, behaviours
// join no list, nothing counts as inside a frame and every tag is taken as defined.
struct SceneHooks {
    void (*addLive)(Behaviour* behaviour) = nullptr;
    void (*removeLive)(Behaviour* behaviour) = nullptr;
    void (*queueStart)(Behaviour* behaviour) = nullptr;
    bool (*inFrame)() = nullptr;
    bool (*hasTag)(std::string_view tag) = nullptr;

    static void Install(const SceneHooks& hooks) { Current() = hooks; }
    static SceneHooks& Current() {
        static SceneHooks s_hooks;
        return s_hooks;
    }
};

}  // namespace engine
