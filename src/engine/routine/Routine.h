#pragma once
#include <coroutine>
#include <cstddef>
#include <utility>

namespace engine {

class Coroutine;

// A timed routine written as a C++ coroutine. It does nothing until it is started
// (Behaviour::StartCoroutine) or awaited by a running routine, which then runs it to its end first.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            // The frame held so far is destroyed first, otherwise it would leak.
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(m_handle); }
    // The caller becomes the owner and must destroy the frame; for started routines
    // RoutineScheduler::Finish does so.
    Handle Release() { return std::exchange(m_handle, {}); }

    struct ChildAwaiter;
    // The awaiter only borrows the handle, so the Routine must outlive the await. A temporary in a
    // co_await expression does, as it lives in the awaiting frame until the expression ends.
    ChildAwaiter operator co_await() && noexcept;
    ChildAwaiter operator co_await() & noexcept;

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    // Destroying a frame also destroys the Routine objects held in it, and with them the frames it
    // was awaiting.
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

enum class WaitKind : unsigned char { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, FixedUpdate };

struct Routine::promise_type {
    // Room for the started routine's record (a Coroutine), so that starting one allocates nothing
    // more and the record sits beside the frame it drives. Only an outermost frame that was
    // started uses it.
    static constexpr std::size_t TASK_BYTES = 128;

    Coroutine* task = nullptr;       // the started routine this frame belongs to
    std::coroutine_handle<> parent;  // the routine awaiting this one
    alignas(16) std::byte taskStorage[TASK_BYTES];

    // Frames come from the routines' own arena, not the general heap.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* frame, std::size_t bytes) noexcept;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    // The body must not run before Start or a parent's await has filled in `task`, which the waits
    // inside it need.
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    // The frame stays suspended at its end instead of freeing itself, so done() can still be asked
    // and the owning Routine or the scheduler destroys it exactly once.
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
};

struct Routine::ChildAwaiter {
    Handle child;
    // A routine that already ran to its end (awaited before) completes at once.
    bool await_ready() const noexcept { return !child || child.done(); }
    // Takes a Routine handle, not a general one, so a Routine can be awaited only inside another
    // Routine.
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
// `seconds` counts only for the two kinds that wait for a time.
void SuspendFor(Routine::Handle h, WaitKind kind, double seconds);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::SuspendFor(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};
// The deadline is fixed at suspension from the scaled clock. Zero or negative seconds still wait
// for the next frame.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendFor(h, WaitKind::ScaledSeconds, seconds);
    }
    void await_resume() const noexcept {}
};
// Counts on the real-time clock, yet resumes in the same frame phase as WaitForSeconds.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendFor(h, WaitKind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};
// Awaited during the end-of-frame pass itself, it lasts until the next such pass;
// WaitForFixedUpdate behaves likewise in its own pass.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::SuspendFor(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::SuspendFor(h, WaitKind::FixedUpdate, 0); }
    void await_resume() const noexcept {}
};

}  // namespace engine
