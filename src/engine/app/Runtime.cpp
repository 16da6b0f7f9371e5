/*
 * Runs the game's frame from a table of steps: behaviour callbacks, hook events for the engine's
 * systems, routines, then deferred destruction and scene changes. Behaviours stand in a live list
 * that is walked by index; removal leaves a null hole, and compaction waits until no walk is under
 * way, so callbacks may enable or disable behaviours freely. Starts and destructions are queued as
 * handles and resolved when their turn comes, so an object that has gone meanwhile is skipped.
 * Everything is static state shared by these steps, and the lower layers reach it through hooks
 * installed during static initialisation.
 */
#include "engine/app/Runtime.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "engine/app/ProjectSettings.h"
#include "engine/base/Assert.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneHooks.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// In the order of enabling, with nulls where behaviours left. Each entry's m_liveIndex is its
// position here, which makes removal a direct lookup.
std::vector<Behaviour*> s_live;
size_t s_liveHoles = 0;
// A count rather than a flag, because a callback can start another walk inside the current one.
int s_liveWalks = 0;
std::vector<ObjectHandle> s_pendingStart;
// The batch lists are kept between frames so that their memory is reused; each is empty again once
// its pass ends.
std::vector<ObjectHandle> s_startBatch;
std::vector<ObjectHandle> s_destroyQueue;
std::vector<ObjectHandle> s_destroyBatch;
std::vector<Object*> s_destroyObjects;
struct TimedDestroy {
    double due;  // scaled time
    uint64_t order;
    ObjectHandle handle;
};
// A min-heap on (due, order), so equal delays go in the order they were asked for.
std::vector<TimedDestroy> s_timedDestroys;
uint64_t s_timedOrder = 0;
// The standard heap functions keep the greatest element in front, so ordering by "later" puts the
// earliest one there.
bool LaterThan(const TimedDestroy& a, const TimedDestroy& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}
bool s_inFrame = false;
bool s_immediateMode = false;
std::array<Event<void()>, static_cast<size_t>(FrameHook::COUNT)> s_hooks;

// Seconds of slack for rounding in sums of doubles, so something due exactly now is not put off to
// the next frame.
constexpr double FIXED_EPSILON = 1e-7;

// Walks the behaviours live when the walk began; ones enabled meanwhile wait for the next walk.
template <class Fn>
void ForEachLive(Fn&& fn) {
    // While this is above zero CompactLive does nothing, so entries keep their places. The loop
    // uses an index because an AddLive from a callback may reallocate the list.
    ++s_liveWalks;
    for (size_t i = 0, n = s_live.size(); i < n; ++i) {
        Behaviour* b = s_live[i];
        if (b) fn(b);
    }
    --s_liveWalks;
}
}  // namespace

Event<void()>& Runtime::Hook(FrameHook hook) {
    return s_hooks[static_cast<size_t>(hook)];
}
void Runtime::SetImmediateModeEnabled(bool enabled) {
    s_immediateMode = enabled;
}
bool Runtime::InFrame() {
    return s_inFrame;
}
size_t Runtime::LiveBehaviourCount() {
    return s_live.size() - s_liveHoles;
}

void Runtime::AddLive(Behaviour* b) {
    b->m_liveIndex = static_cast<uint32_t>(s_live.size());
    s_live.push_back(b);
}

// UINT32_MAX marks a behaviour that is not in the list, so a second removal does nothing. The slot
// is nulled, not erased: erasing would shift the others under a running walk.
void Runtime::RemoveLive(Behaviour* b) {
    if (b->m_liveIndex == UINT32_MAX) return;
    TESSEL_ASSERT(b->m_liveIndex < s_live.size() && s_live[b->m_liveIndex] == b,
                  "a live behaviour's index is its place in the live list");
    s_live[b->m_liveIndex] = nullptr;
    b->m_liveIndex = UINT32_MAX;
    ++s_liveHoles;
}

// Closes the holes and keeps the order: [A, null, C] becomes [A, C], with C's index going from 2
// to 1. Writing never overtakes reading, so one list is enough.
void Runtime::CompactLive() {
    if (s_liveWalks > 0 || s_liveHoles == 0) return;
    size_t out = 0;
    for (Behaviour* b : s_live) {
        if (!b) continue;
        b->m_liveIndex = static_cast<uint32_t>(out);
        s_live[out++] = b;
    }
    s_live.resize(out);
    s_liveHoles = 0;
}

// The flag keeps a behaviour from standing in the queue twice when it is disabled and enabled
// again before its Start.
void Runtime::QueueStart(Behaviour* b) {
    if (b->m_started || b->m_startQueued) return;
    b->m_startQueued = true;
    s_pendingStart.push_back(b->Handle());
}

void Runtime::QueueDestroy(Object* object) {
    s_destroyQueue.push_back(object->Handle());
}

// The delay runs on scaled time, so it stretches when the game is slowed and stands still when the
// scale is zero.
void Runtime::QueueDestroyAfter(Object* object, double seconds) {
    s_timedDestroys.push_back({Time::timeAsDouble() + seconds, s_timedOrder++, object->Handle()});
    std::push_heap(s_timedDestroys.begin(), s_timedDestroys.end(), LaterThan);
}

void Runtime::ProcessTimedDestroys() {
    const double now = Time::timeAsDouble() + FIXED_EPSILON;
    while (!s_timedDestroys.empty() && s_timedDestroys.front().due <= now) {
        // pop_heap moves the earliest entry to the back. It is removed before Destroy is called,
        // so the heap is whole if that call queues more.
        std::pop_heap(s_timedDestroys.begin(), s_timedDestroys.end(), LaterThan);
        ObjectHandle h = s_timedDestroys.back().handle;
        s_timedDestroys.pop_back();
        if (Object* o = detail::Resolve(h)) Object::Destroy(o);
    }
}

void Runtime::RunStarts() {
    // Behaviours that come alive during these Starts, or later in the frame, get theirs next frame.
    s_startBatch.swap(s_pendingStart);
    for (ObjectHandle h : s_startBatch) {
        auto* b = static_cast<Behaviour*>(detail::Resolve(h));
        if (!b) continue;
        // Cleared before the live check, so a behaviour that was disabled while waiting can be
        // queued again when it is next enabled.
        b->m_startQueued = false;
        if (!b->IsLive() || b->m_started) continue;
        // Set before the call, so QueueStart refuses this behaviour if its own Start disables and
        // enables it.
        b->m_started = true;
        b->Start();
    }
    s_startBatch.clear();
}

void Runtime::ProcessDestroyQueue() {
    // Destruction callbacks may ask for more; those go in the same pass.
    // The whole batch is one destruction, so N objects cost O(N), not N sweeps of their siblings.
    while (!s_destroyQueue.empty()) {
        // The queue is left empty here, so requests made by destruction callbacks collect in it
        // and the loop takes them as the next batch.
        s_destroyBatch.swap(s_destroyQueue);
        for (ObjectHandle h : s_destroyBatch)
            if (Object* o = detail::Resolve(h)) s_destroyObjects.push_back(o);
        s_destroyBatch.clear();
        Lifecycle::Destroy(s_destroyObjects);
        s_destroyObjects.clear();
    }
}

namespace {
Runtime::HookObserver s_hookObserver = nullptr;

// The observer hears of a hook before its listeners run, and not at all when there are none.
void Raise(FrameHook hook) {
    Event<void()>& e = s_hooks[static_cast<size_t>(hook)];
    if (s_hookObserver && e.HasListeners()) s_hookObserver(hook);
    e.Raise();
}
// Makes a function without arguments out of a hook, to fit Step::run.
template <FrameHook H>
void RaiseHook() {
    Raise(H);
}

struct Step {
    const char* name;
    void (*run)();
};
}  // namespace

// The names must stand in the order of FrameHook; the assertion checks their number, not their
// order. COUNT and values beyond it give "?".
const char* Runtime::HookName(FrameHook hook) {
    static constexpr const char* NAMES[] = {
        "Platform",    "Input",  "Haptics", "PhysicsStep", "Physics2DStep", "UIEvents", "Animators",
        "CameraBrain", "Render", "Audio",   "GUIBegin",    "GUIEnd",        "Present"};
    static_assert(std::size(NAMES) == static_cast<size_t>(FrameHook::COUNT));
    const auto i = static_cast<size_t>(hook);
    return i < std::size(NAMES) ? NAMES[i] : "?";
}

void Runtime::SetHookObserver(HookObserver observer) {
    s_hookObserver = observer;
}

void Runtime::RunFixedSteps() {
    // One fixed step, in order; run while the scaled time owes a whole step.
    static constexpr Step FIXED_STEP[] = {
        {"FixedUpdate",
         [] {
             ForEachLive([](Behaviour* b) {
                 if (b->m_started) b->FixedUpdate();
             });
         }},
        {"3-D physics", RaiseHook<FrameHook::PhysicsStep>},
        {"2-D physics", RaiseHook<FrameHook::Physics2DStep>},
        {"fixed-step routines", RoutineScheduler::ResumeFixedWaits},
    };
    // Read once, so a step length changed by a callback enters this condition from the next frame
    // on. With 0.02 s, fixed time 0 and scaled time 0.05, two steps run and 0.01 s stays owed. A
    // short frame may run none.
    const double fixedStep = Time::fixedDeltaTime();
    while (Time::fixedTimeAsDouble() + fixedStep <= Time::timeAsDouble() + FIXED_EPSILON) {
        Time::BeginFixedStep();
        for (const Step& step : FIXED_STEP) step.run();
        Time::EndFixedStep();
    }
}

// A behaviour enabled after this frame's Start pass is live but not started, so it is passed over
// until its Start has run.
void Runtime::RunUpdates() {
    ForEachLive([](Behaviour* b) {
        if (b->m_started) b->Update();
    });
}

void Runtime::RunLateUpdates() {
    ForEachLive([](Behaviour* b) {
        if (b->m_started) b->LateUpdate();
    });
}

// When the pass is off, the GUIBegin and GUIEnd hooks are not raised either.
void Runtime::RunImmediateMode() {
    if (!s_immediateMode) return;
    Raise(FrameHook::GUIBegin);
    ForEachLive([](Behaviour* b) { b->OnGUI(); });
    Raise(FrameHook::GUIEnd);
}

// Delayed destructions that are due come first, so the queue pass after them can take them in this
// frame. The second pass takes what the scene changes queued. Compaction follows, once the
// destroyed behaviours have left their holes.
void Runtime::RunEndOfFrame() {
    ProcessTimedDestroys();
    ProcessDestroyQueue();
    SceneManager::ProcessPending();
    ProcessDestroyQueue();
    CompactLive();
    ReclaimRetiredEventLists();
}

void Runtime::Frame(double unscaledDelta) {
    // The frame, in order: the one place that says what runs when.
    static constexpr Step FRAME[] = {
        // Start comes before a behaviour's first FixedUpdate, Update and LateUpdate; one that
        // becomes live from here on waits for the next frame.
        {"Start", RunStarts},
        {"platform events", RaiseHook<FrameHook::Platform>},
        {"input", RaiseHook<FrameHook::Input>},
        {"haptics", RaiseHook<FrameHook::Haptics>},
        {"fixed steps", RunFixedSteps},
        {"UI events", RaiseHook<FrameHook::UIEvents>},
        {"Update", RunUpdates},
        {"routines", RoutineScheduler::ResumeFrameWaits},
        {"animators", RaiseHook<FrameHook::Animators>},
        {"LateUpdate", RunLateUpdates},
        {"camera brain", RaiseHook<FrameHook::CameraBrain>},
        {"render", RaiseHook<FrameHook::Render>},
        {"audio", RaiseHook<FrameHook::Audio>},
        {"OnGUI", RunImmediateMode},
        {"present", RaiseHook<FrameHook::Present>},
        {"end-of-frame routines", RoutineScheduler::ResumeEndOfFrame},
        {"deferred destruction and scene changes", RunEndOfFrame},
    };
    s_inFrame = true;
    // Comes before the table because the fixed steps and delayed destructions compare against the
    // time of this frame.
    Time::BeginFrame(unscaledDelta);
    for (const Step& step : FRAME) step.run();
    s_inFrame = false;
}

// Reaches live behaviours whether or not they have started. The compaction removes holes left by
// those that disabled themselves, unless an outer walk is still running.
void Runtime::SendApplicationPause(bool paused) {
    ForEachLive([paused](Behaviour* b) { b->OnApplicationPause(paused); });
    CompactLive();
}

void Runtime::SendApplicationQuit() {
    ForEachLive([](Behaviour* b) { b->OnApplicationQuit(); });
    CompactLive();
}

// Scenes go first, while the queues still work, because their teardown may ask for more
// destruction; what is left afterwards is dropped. Hook listeners, the observer and the
// immediate-mode switch are not cleared here.
void Runtime::Reset() {
    SceneManager::UnloadEverything();
    ProcessDestroyQueue();
    RoutineScheduler::StopEverything();
    s_pendingStart.clear();
    s_destroyQueue.clear();
    s_timedDestroys.clear();
    CompactLive();
    Time::Reset();
    s_inFrame = false;
    ReclaimRetiredEventLists();
}

// Returns a value so that initialising a static member can make the call.
bool Runtime::InstallLowerHooks() {
    Object::InstallDestroyQueue({&Runtime::QueueDestroy, &Runtime::QueueDestroyAfter});
    SceneHooks::Install({&Runtime::AddLive, &Runtime::RemoveLive, &Runtime::QueueStart, &Runtime::InFrame,
                         &ProjectSettings::HasTag});
    return true;
}

// Runs during static initialisation. The order between source files is not fixed there, so another
// file's static initialiser cannot count on these hooks.
const bool Runtime::s_lowerHooksInstalled = Runtime::InstallLowerHooks();

}  // namespace engine
