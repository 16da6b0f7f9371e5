#pragma once
#include <cstddef>

#include "engine/base/Event.h"

namespace engine {

class Behaviour;
class Object;

// The engine's own systems each run at one declared point of the frame, whatever order they
// were first used in. The points, in frame order (the fixed-step ones once per fixed step):
//
//   Platform       window and OS events (window runs)
//   Input          pointer, wheel and text state of this frame
//   Haptics        desktop rumble requests
//   PhysicsStep    3-D physics, in each fixed step after FixedUpdate
//   Physics2DStep  2-D physics, right after the 3-D step
//   UIEvents       pointer down/up/click to the UI element under the pointer
//   Animators      after Update and the routines
//   CameraBrain    after LateUpdate
//   Render         the scene's picture
//   Audio          the mixer, after the picture so it hears this frame's listener
//   GUIBegin/End   bracket the OnGUI pass (only when it runs)
//   Present        shows the frame, after the overlay so it is drawn over the scene
//
// Runtime::Frame walks them, with the behaviours' callbacks between, from one table.
enum class FrameHook {
    Platform,
    Input,
    Haptics,
    PhysicsStep,
    Physics2DStep,
    UIEvents,
    Animators,
    CameraBrain,
    Render,
    Audio,
    GUIBegin,
    GUIEnd,
    Present,
    COUNT
};

// The frame loop and the lists it walks: live behaviours in the order they were enabled,
// behaviours waiting for Start, objects waiting for destruction (now or after a delay).
class Runtime {
public:
    // One frame: Start of the behaviours that became live since the last one, platform events and
    // input, fixed steps, UI, Update, routines, animators, LateUpdate, camera brain, render, audio,
    // OnGUI, present, end-of-frame routines, deferred destruction.
    static void Frame(double unscaledDelta);
    static bool InFrame();

    static Event<void()>& Hook(FrameHook hook);
    static const char* HookName(FrameHook hook);
    // Told of each hook that has listeners just before it is raised (profilers, tests); null for none.
    using HookObserver = void (*)(FrameHook hook);
    static void SetHookObserver(HookObserver observer);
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
    static void RunFixedSteps();
    static void RunUpdates();
    static void RunLateUpdates();
    static void RunImmediateMode();
    static void RunEndOfFrame();

    // The lists and questions above, handed to base/ and scene/ as their hooks before main runs.
    static bool InstallLowerHooks();
    static const bool s_lowerHooksInstalled;
};

}  // namespace engine
