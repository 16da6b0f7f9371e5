#include "engine/routine/Coroutine.h"

#include <exception>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Start order; finished entries become null and are squeezed out between phases.
std::vector<Coroutine*> s_tasks;
size_t s_holes = 0;
int s_iterating = 0;
uint64_t s_tick = 1;
constexpr double TIME_EPSILON = 1e-9;

}  // namespace

Coroutine::~Coroutine() = default;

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
    auto* c = new Coroutine(owner, root);
    root.promise().task = c;
    c->m_index = s_tasks.size();
    s_tasks.push_back(c);
    if (owner) ++owner->m_routineCount;
    Ref<Coroutine> handle(c);
    Resume(c);
    return handle;
}

void RoutineScheduler::Resume(Coroutine* c) {
    c->m_running = true;
    c->m_wait = WaitKind::None;
    c->m_resume.resume();
    c->m_running = false;
    if (c->m_done || c->m_stopRequested) Finish(c->m_index);
}

void RoutineScheduler::Finish(size_t index) {
    if (index >= s_tasks.size() || !s_tasks[index]) return;
    Coroutine* c = s_tasks[index];
    s_tasks[index] = nullptr;
    ++s_holes;
    if (c->m_owner) --c->m_owner->m_routineCount;
    // Destroying the outermost frame destroys every routine it was awaiting.
    Routine::Handle root = std::exchange(c->m_root, {});
    delete c;
    if (root) root.destroy();
    Compact();
}

void RoutineScheduler::Stop(Coroutine* c) {
    if (!c) return;
    if (c->m_running) {
        c->m_stopRequested = true;  // it ends when it next suspends
        return;
    }
    Finish(c->m_index);
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    if (!owner || owner->m_routineCount == 0) return;
    ++s_iterating;
    for (size_t i = 0; i < s_tasks.size() && owner->m_routineCount > 0; ++i) {
        Coroutine* c = s_tasks[i];
        if (c && c->m_owner == owner) Stop(c);
    }
    --s_iterating;
    Compact();
}

void RoutineScheduler::StopEverything() {
    ++s_iterating;
    for (size_t i = 0; i < s_tasks.size(); ++i)
        if (s_tasks[i]) Stop(s_tasks[i]);
    --s_iterating;
    Compact();
}

void RoutineScheduler::ResumePhase(bool (*ready)(const Coroutine&, uint64_t), uint64_t tick) {
    ++s_iterating;
    // Routines started during this pass ran their first step already; they are not due yet.
    for (size_t i = 0; i < s_tasks.size(); ++i) {
        Coroutine* c = s_tasks[i];
        if (c && !c->m_running && ready(*c, tick)) Resume(c);
    }
    --s_iterating;
    Compact();
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumePhase(
        [](const Coroutine& c, uint64_t) {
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

void RoutineScheduler::Compact() {
    if (s_iterating > 0 || s_holes == 0) return;
    size_t out = 0;
    for (Coroutine* c : s_tasks) {
        if (!c) continue;
        c->m_index = out;
        s_tasks[out++] = c;
    }
    s_tasks.resize(out);
    s_holes = 0;
}

}  // namespace engine
