#pragma once
#include <array>
#include <atomic>
#include <cstddef>

namespace engine {

// A fixed ring of N - 1 usable entries between exactly one producer thread and one consumer thread.
// Neither side locks or allocates, so the audio thread can drain it inside its callback. N must be
// a power of two.
template <class T, size_t N>
class SpscQueue {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "the capacity must be a power of two");

public:
    // Producer only. False when full: nothing was added.
    bool TryPush(const T& value) {
        const size_t head = m_head.load(std::memory_order_relaxed);
        const size_t next = (head + 1) & (N - 1);
        if (next == m_tail.load(std::memory_order_acquire)) return false;
        m_items[head] = value;
        m_head.store(next, std::memory_order_release);
        return true;
    }

    // Consumer only. False when empty.
    bool TryPop(T& out) {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire)) return false;
        out = m_items[tail];
        m_tail.store((tail + 1) & (N - 1), std::memory_order_release);
        return true;
    }

    bool Empty() const {
        return m_tail.load(std::memory_order_acquire) == m_head.load(std::memory_order_acquire);
    }
    static constexpr size_t Capacity() { return N - 1; }

private:
    std::array<T, N> m_items{};
    alignas(64) std::atomic<size_t> m_head{0};  // next slot the producer writes
    alignas(64) std::atomic<size_t> m_tail{0};  // next slot the consumer reads
};

}  // namespace engine
