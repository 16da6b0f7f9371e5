#pragma once
// Counts heap allocations made by the whole program, and the bytes they hold (now and at the peak);
// include in exactly one source per benchmark program. Every replaceable operator new is counted,
// the aligned ones too, and every operator delete gives its bytes back.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<long long> g_allocations{0};
inline std::atomic<long long> g_liveBytes{0};
inline std::atomic<long long> g_peakBytes{0};

inline long long Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
// Bytes held by operator new allocations now (as the allocator sized them).
inline long long LiveBytes() {
    return g_liveBytes.load(std::memory_order_relaxed);
}
// The most LiveBytes() reached since the last ResetPeak().
inline long long PeakBytes() {
    return g_peakBytes.load(std::memory_order_relaxed);
}
inline void ResetPeak() {
    g_peakBytes.store(LiveBytes(), std::memory_order_relaxed);
}

inline void* Counted(void* p) {
    if (!p) return nullptr;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto bytes = static_cast<long long>(malloc_usable_size(p));
    const long long now = g_liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    long long peak = g_peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}
inline void Release(void* p) {
    if (!p) return;
    g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
inline void* Aligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t a = static_cast<std::size_t>(alignment) < sizeof(void*)
                              ? sizeof(void*)
                              : static_cast<std::size_t>(alignment);
    void* p = nullptr;
    if (posix_memalign(&p, a, size ? size : 1) != 0) return nullptr;
    return Counted(p);
}
}  // namespace bench

void* operator new(std::size_t size) {
    if (void* p = bench::Counted(std::malloc(size ? size : 1))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bench::Counted(std::malloc(size ? size : 1));
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = bench::Aligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench::Aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench::Aligned(size, alignment);
}

void operator delete(void* p) noexcept {
    bench::Release(p);
}
void operator delete[](void* p) noexcept {
    bench::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    bench::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    bench::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    bench::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    bench::Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    bench::Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    bench::Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    bench::Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    bench::Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::Release(p);
}
