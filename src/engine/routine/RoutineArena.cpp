/*
 * Hands out and takes back frame storage by size class. Allocate rounds the request up to a class,
 * tries that class's free list and otherwise cuts a block from the newest chunk; Free puts the
 * block back on the list, by way of the quarantine in AddressSanitizer builds. Requests above
 * LARGEST bypass all this and use the heap. The state is global and unlocked, so calls must not
 * overlap.
 */
#include "engine/routine/RoutineArena.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TESSEL_ROUTINE_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSEL_ROUTINE_ARENA_ASAN 1
#endif
#endif

#if defined(TESSEL_ROUTINE_ARENA_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

constexpr std::size_t CLASSES = RoutineArena::LARGEST / RoutineArena::GRANULE;
constexpr std::size_t FIRST_CHUNK = 16 * 1024;
constexpr std::size_t LARGEST_CHUNK = 1024 * 1024;

// The link is written into the free block itself, so the lists need no memory of their own; the
// smallest class, 16 bytes, has room for it.
struct FreeBlock {
    FreeBlock* next;
};
// The alignment pads the header, so the first block after it starts on a max_align_t boundary.
struct alignas(std::max_align_t) Chunk {
    Chunk* next;
};

// Plain data with no destructor: routines still alive while static objects are torn down at exit
// keep their storage, and the chunk list keeps every chunk reachable for the leak checker.
FreeBlock* s_free[CLASSES];
std::byte* s_bump = nullptr;  // the unused rest of the newest chunk
std::byte* s_bumpEnd = nullptr;
Chunk* s_chunks = nullptr;
std::size_t s_nextChunk = FIRST_CHUNK;
std::size_t s_reserved = 0;
std::size_t s_live = 0;

#if defined(TESSEL_ROUTINE_ARENA_ASAN)
void Poison(const void* p, std::size_t n) {
    ASAN_POISON_MEMORY_REGION(p, n);
}
void Unpoison(const void* p, std::size_t n) {
    ASAN_UNPOISON_MEMORY_REGION(p, n);
}
// Free blocks rest here, oldest first out, before they can be handed out again.
constexpr std::size_t QUARANTINE = 1024;
struct Quarantined {
    void* block;
    std::size_t sizeClass;
};
Quarantined s_quarantine[QUARANTINE];
std::size_t s_quarantineHead = 0;
std::size_t s_quarantineCount = 0;
#else
void Poison(const void*, std::size_t) {}
void Unpoison(const void*, std::size_t) {}
#endif

// Sizes 1 to 16 give class 0, 17 gives 1 and 2048 gives 127, the last. Zero would wrap around,
// which is why Allocate and Free raise it to 1 first.
std::size_t ClassOf(std::size_t bytes) {
    return (bytes + RoutineArena::GRANULE - 1) / RoutineArena::GRANULE - 1;
}
std::size_t ClassBytes(std::size_t sizeClass) {
    return (sizeClass + 1) * RoutineArena::GRANULE;
}

// The link is unpoisoned just long enough to write it, so stray accesses to a listed block are
// still reported.
void PushFree(void* block, std::size_t sizeClass) {
    auto* b = static_cast<FreeBlock*>(block);
    Unpoison(b, sizeof(FreeBlock));
    b->next = s_free[sizeClass];
    Poison(b, sizeof(FreeBlock));
    s_free[sizeClass] = b;
}

void* PopFree(std::size_t sizeClass) {
    FreeBlock* b = s_free[sizeClass];
    if (!b) return nullptr;
    Unpoison(b, sizeof(FreeBlock));
    s_free[sizeClass] = b->next;
    Poison(b, sizeof(FreeBlock));
    return b;
}

// Both pointers start null, so the first call finds no room and fetches a chunk. Chunk sizes
// double from 16 KiB to 1 MiB, and even the smallest holds a block of the largest class.
void* Carve(std::size_t blockBytes) {
    if (static_cast<std::size_t>(s_bumpEnd - s_bump) < blockBytes) {
        // The rest of the old chunk (less than one block) is left unused.
        const std::size_t bytes = s_nextChunk;
        auto* chunk = static_cast<Chunk*>(::operator new(bytes));
        chunk->next = s_chunks;
        s_chunks = chunk;
        s_reserved += bytes;
        if (s_nextChunk < LARGEST_CHUNK) s_nextChunk *= 2;
        s_bump = reinterpret_cast<std::byte*>(chunk) + sizeof(Chunk);
        s_bumpEnd = reinterpret_cast<std::byte*>(chunk) + bytes;
        Poison(s_bump, static_cast<std::size_t>(s_bumpEnd - s_bump));
    }
    void* block = s_bump;
    s_bump += blockBytes;
    return block;
}

}  // namespace

void* RoutineArena::Allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > LARGEST) {
        void* block = ::operator new(bytes);
        // Counted after the allocation, so a throwing operator new leaves the count right.
        ++s_live;
        return block;
    }
    const std::size_t sizeClass = ClassOf(bytes);
    void* block = PopFree(sizeClass);
    if (!block) block = Carve(ClassBytes(sizeClass));
    // Only what was asked for is usable: the class's slack stays poisoned.
    Unpoison(block, bytes);
    ++s_live;
    return block;
}

void RoutineArena::Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    --s_live;
    if (bytes > LARGEST) {
        ::operator delete(block);
        return;
    }
    const std::size_t sizeClass = ClassOf(bytes);
    Poison(block, ClassBytes(sizeClass));
#if defined(TESSEL_ROUTINE_ARENA_ASAN)
    if (s_quarantineCount == QUARANTINE) {
        const Quarantined oldest = s_quarantine[s_quarantineHead];
        PushFree(oldest.block, oldest.sizeClass);
        // In a full ring the oldest slot is also the next to fill: with the head at 0, the block
        // in slot 0 is released, the new one takes its place and the head moves to 1.
        s_quarantine[s_quarantineHead] = {block, sizeClass};
        s_quarantineHead = (s_quarantineHead + 1) % QUARANTINE;
    } else {
        s_quarantine[(s_quarantineHead + s_quarantineCount) % QUARANTINE] = {block, sizeClass};
        ++s_quarantineCount;
    }
#else
    PushFree(block, sizeClass);
#endif
}

std::size_t RoutineArena::ReservedBytes() {
    return s_reserved;
}

std::size_t RoutineArena::LiveBlocks() {
    return s_live;
}

}  // namespace engine
