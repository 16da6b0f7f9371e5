/*
 * Drives timed routines built on C++ coroutines from one start-order list. Start takes over a
 * routine's frame, builds its record inside that frame and runs the first step; a wait then notes
 * in the record which frame to resume and when it is due, and the phase methods resume those that
 * are. Awaiting another routine hands control straight to it, and the final awaiter hands it back.
 * Ending, stopping and exceptions lead to Finish, which frees the frames.
 */
#include "engine/routine/Coroutine.h"

#include <exception>
#include <new>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/routine/RoutineArena.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Start order; finished entries become null and are squeezed out between phases.
std::vector<Coroutine*> s_tasks;
size_t s_holes = 0;
// Depth of the passes walking s_tasks by index. Above zero, Compact leaves the list alone, since
// moving entries would make a pass skip routines.
int s_iterating = 0;
uint64_t s_tick = 1;
constexpr double TIME_EPSILON = 1e-9;

}  // namespace

static_assert(sizeof(Coroutine) <= Routine::promise_type::TASK_BYTES && alignof(Coroutine) <= 16,
              "a started routine's record must fit the room its frame keeps for it");

Coroutine::~Coroutine() = default;

void* Routine::promise_type::operator new(std::size_t bytes) {
    return RoutineArena::Allocate(bytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t bytes) noexcept {
    RoutineArena::Free(frame, bytes);
}

// A finished child passes control to its parent within the same step. An outermost frame, or one
// whose task was asked to stop, marks the task done and returns to Resume instead.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && p.task && !p.task->m_stopRequested) return p.parent;
    if (p.task) p.task->m_done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Debug::LogError(fmt::format("A routine stopped on an exception: {}", what));
    // With this set the final awaiter does not go back to the parent, so an exception in a child
    // ends the whole chain.
    if (task) task->m_stopRequested = true;
}

Routine::ChildAwaiter Routine::operator co_await() && noexcept {
    return ChildAwaiter{m_handle};
}
Routine::ChildAwaiter Routine::operator co_await() & noexcept {
    return ChildAwaiter{m_handle};
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& p = child.promise();
    // The child shares its parent's task, so its waits are recorded there and later resume the
    // innermost frame directly.
    p.task = parent.promise().task;
    p.parent = parent;
    if (p.task) p.task->m_resume = child;
    return child;  // the awaited routine's first step runs at once
}

void detail::SuspendFor(Routine::Handle h, WaitKind kind, double seconds) {
    Coroutine* c = h.promise().task;
    if (!c) return;
    c->m_resume = h;
    c->m_wait = kind;
    c->m_waitFrame = Time::frameCount();
    c->m_waitTick = s_tick;
    if (kind == WaitKind::ScaledSeconds) c->m_until = Time::timeAsDouble() + seconds;
    if (kind == WaitKind::RealSeconds) c->m_until = Time::realtimeSinceStartupAsDouble() + seconds;
}

Ref<Coroutine> RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle root = routine.Release();
    if (!root) return {};
    if (root.done() || root.promise().task) {
        // Resuming a frame that ran to its end, or one another routine drives, is undefined.
        Debug::LogError("Routine not started: it already ran, or another routine is running it.");
        // A finished frame is ours to free; one still awaited is left to the routine awaiting it.
        if (root.done()) root.destroy();
        return {};
    }
    auto* c = ::new (static_cast<void*>(root.promise().taskStorage)) Coroutine(owner, root);
    root.promise().task = c;
    c->m_index = static_cast<uint32_t>(s_tasks.size());
    s_tasks.push_back(c);
    if (owner) {
        c->m_ownerIndex = static_cast<uint32_t>(owner->m_routines.size());
        owner->m_routines.push_back(c);
    }
    // Taken before the first step, which may already finish the routine and destroy the record.
    Ref<Coroutine> handle(c);
    Resume(c);
    return handle;
}

void RoutineScheduler::Resume(Coroutine* c) {
    c->m_running = true;
    c->m_wait = WaitKind::None;
    c->m_resume.resume();
    c->m_running = false;
    if (c->m_done || c->m_stopRequested) Finish(c);
}

// Moves the owner's last routine into the freed place: detaching A from [A, B, C] leaves [C, B],
// with C's m_ownerIndex now 0. A second call finds no owner and does nothing.
void RoutineScheduler::DetachOwner(Coroutine* c) {
    Behaviour* owner = std::exchange(c->m_owner, nullptr);
    if (!owner) return;
    auto& list = owner->m_routines;
    Coroutine* last = list.back();
    list[c->m_ownerIndex] = last;
    last->m_ownerIndex = c->m_ownerIndex;
    list.pop_back();
}

// The list entry and the owner are let go first, and the root handle is moved to a local, because
// the record holding it dies before the frame is destroyed.
void RoutineScheduler::Finish(Coroutine* c) {
    if (c->m_index >= s_tasks.size() || s_tasks[c->m_index] != c) return;
    s_tasks[c->m_index] = nullptr;
    ++s_holes;
    DetachOwner(c);
    // Destroying the outermost frame destroys every routine it was awaiting.
    Routine::Handle root = std::exchange(c->m_root, {});
    c->~Coroutine();  // it lives in the root frame, which goes next
    if (root) root.destroy();
    Compact(false);
}

void RoutineScheduler::Stop(Coroutine* c) {
    if (!c) return;
    if (c->m_running) {
        // It ends when it next suspends. Its owner may be gone by then (destroyed from inside the
        // routine), so it lets go of the owner now.
        c->m_stopRequested = true;
        DetachOwner(c);
        return;
    }
    Finish(c);
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    if (!owner) return;
    // Each Stop takes the routine out of the owner's list.
    while (!owner->m_routines.empty()) Stop(owner->m_routines.back());
}

void RoutineScheduler::StopEverything() {
    ++s_iterating;
    for (size_t i = 0; i < s_tasks.size(); ++i)
        if (s_tasks[i]) Stop(s_tasks[i]);
    --s_iterating;
    Compact(true);
}

void RoutineScheduler::ResumePhase(bool (*ready)(const Coroutine&, uint64_t), uint64_t tick) {
    ++s_iterating;
    // Routines started during this pass ran their first step already; they are not due yet.
    for (size_t i = 0; i < s_tasks.size(); ++i) {
        Coroutine* c = s_tasks[i];
        // A routine still on the call stack is skipped: resuming a coroutine that is not suspended
        // is undefined.
        if (c && !c->m_running && ready(*c, tick)) Resume(c);
    }
    --s_iterating;
    Compact(true);
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumePhase(
        [](const Coroutine& c, uint64_t) {
            // A wait begun in this frame is not due before the next one, so even a wait of zero
            // seconds gives up the rest of the frame.
            if (c.m_waitFrame >= Time::frameCount()) return false;
            switch (c.m_wait) {
                case WaitKind::NextFrame:
                    return true;
                case WaitKind::ScaledSeconds:
                    return Time::timeAsDouble() + TIME_EPSILON >= c.m_until;
                case WaitKind::RealSeconds:
                    return Time::realtimeSinceStartupAsDouble() + TIME_EPSILON >= c.m_until;
                default:
                    return false;
            }
        },
        0);
}

// The raised tick separates old waits from new: a wait noted at tick 5 is due when the tick
// becomes 6, and if the routine waits again during that pass it notes 6 and is held for a later
// one.
void RoutineScheduler::ResumeFixedWaits() {
    ResumePhase([](const Coroutine& c,
                   uint64_t tick) { return c.m_wait == WaitKind::FixedUpdate && c.m_waitTick < tick; },
                ++s_tick);
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumePhase([](const Coroutine& c,
                   uint64_t tick) { return c.m_wait == WaitKind::EndOfFrame && c.m_waitTick < tick; },
                ++s_tick);
}

size_t RoutineScheduler::RunningCount() {
    return s_tasks.size() - s_holes;
}

void RoutineScheduler::Compact(bool force) {
    if (s_iterating > 0 || s_holes == 0) return;
    // With 10 entries, 4 holes stay (8 < 10) and 5 are squeezed out.
    if (!force && s_holes * 2 < s_tasks.size()) return;
    size_t out = 0;
    for (Coroutine* c : s_tasks) {
        if (!c) continue;
        c->m_index = static_cast<uint32_t>(out);
        s_tasks[out++] = c;
    }
    s_tasks.resize(out);
    s_holes = 0;
}

}  // namespace engine
