#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Behaviour;

// A started routine. Owned by the scheduler and kept inside its outermost frame; handles
// (Ref<Coroutine>) read as null once it ended or stopped.
class Coroutine final : public Object {
public:
    Behaviour* owner() const { return m_owner; }
    WaitKind waitingFor() const { return m_wait; }

private:
    friend class RoutineScheduler;
    friend struct Routine::promise_type;
    friend struct Routine::ChildAwaiter;
    friend void detail::SuspendFor(Routine::Handle, WaitKind, double);

    Coroutine(Behaviour* owner, Routine::Handle root) : m_owner(owner), m_root(root), m_resume(root) {}
    ~Coroutine() override;

    Behaviour* m_owner;
    Routine::Handle m_root;
    std::coroutine_handle<> m_resume;
    WaitKind m_wait = WaitKind::None;
    double m_until = 0;
    int64_t m_waitFrame = 0;
    uint64_t m_waitTick = 0;
    uint32_t m_index = 0;       // place in the scheduler's start-order list
    uint32_t m_ownerIndex = 0;  // place in the owner's list of routines
    bool m_done = false;
    bool m_running = false;
    bool m_stopRequested = false;
};

// Runs started routines in start order at the points of the frame each one waits for.
class RoutineScheduler {
public:
    static Ref<Coroutine> Start(Behaviour* owner, Routine routine);
    static void Stop(Coroutine* coroutine);
    static void StopAll(Behaviour* owner);
    static void StopEverything();

    // Frame phases.
    static void ResumeFrameWaits();  // next frame and seconds
    static void ResumeFixedWaits();  // after a fixed step
    static void ResumeEndOfFrame();  // after rendering
    static size_t RunningCount();

private:
    static void Resume(Coroutine* c);
    static void Finish(Coroutine* c);
    // The owner lets go of it (it stops, or the owner dies while it runs): O(1).
    static void DetachOwner(Coroutine* c);
    static void ResumePhase(bool (*ready)(const Coroutine&, uint64_t), uint64_t tick);
    // Squeezes out finished entries; unless forced, only once they are half the list, so that
    // finishing a routine costs O(1) amortised.
    static void Compact(bool force);
};

}  // namespace engine
