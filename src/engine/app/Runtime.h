#pragma once
#include <cstddef>

#include "engine/base/Event.h"

namespace engine {

class Behaviour;
class Object;

// Points of the frame where the engine's subsystems (input, physics, UI, animation, cameras,
// rendering) plug in. GUIBegin and GUIEnd bracket the OnGUI pass (only when it runs); Present
// shows the frame after it, so the overlay is drawn over the scene.
enum class FrameHook {
    Input,
    PhysicsStep,
    UIEvents,
    Animators,
    CameraBrain,
    Render,
    GUIBegin,
    GUIEnd,
    Present,
    COUNT
};

// The frame loop and the lists it walks: live behaviours in the order they were enabled,
// behaviours waiting for Start, objects waiting for destruction (now or after a delay).
class Runtime {
public:
    // One frame: Start of the behaviours that became live since the last one, input, fixed steps,
    // UI, Update, routines, animators, LateUpdate, render, end-of-frame routines, deferred
    // destruction.
    static void Frame(double unscaledDelta);
    static bool InFrame();

    static Event<void()>& Hook(FrameHook hook);
    // The immediate-mode pass (OnGUI) runs only when something draws it.
    static void SetImmediateModeEnabled(bool enabled);

    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();

    // Ends everything: scenes, persistent objects, routines, pending work, time. Tests and shutdown.
    static void Reset();

    static size_t LiveBehaviourCount();

private:
    friend class Behaviour;
    friend class Object;
    static void AddLive(Behaviour* behaviour);
    static void RemoveLive(Behaviour* behaviour);
    static void QueueStart(Behaviour* behaviour);
    static void QueueDestroy(Object* object);
    static void QueueDestroyAfter(Object* object, double seconds);
    static void ProcessTimedDestroys();
    static void RunStarts();
    static void ProcessDestroyQueue();
    static void CompactLive();
    // The lists and questions above, handed to base/ and scene/ as their hooks before main runs.
    static bool InstallLowerHooks();
    static const bool s_lowerHooksInstalled;
};

}  // namespace engine
