#pragma once
#include <cstddef>

namespace engine {

// Storage for routine frames, kept apart from the general heap: blocks in 16-byte size classes,
// each class with its own free list used last-freed-first, so starting a routine right after
// another stopped reuses memory that is still in the cache. Blocks come from chunks that are never
// given back (the arena holds what the most routines alive at once needed). Main thread only, like
// the routines themselves.
//
// Under AddressSanitizer a free block is poisoned and waits in a quarantine before it is handed
// out again, so a dangling pointer into a stopped routine's storage is still reported.
class RoutineArena {
public:
    static constexpr std::size_t GRANULE = 16;
    static constexpr std::size_t LARGEST = 2048;  // larger frames go to the general heap

    static void* Allocate(std::size_t bytes);
    // `bytes` is the size the block was allocated with.
    static void Free(void* block, std::size_t bytes) noexcept;

    // Bytes taken from the heap for chunks so far.
    static std::size_t ReservedBytes();
    // Blocks handed out and not freed yet (the heap's large frames included).
    static std::size_t LiveBlocks();
};

}  // namespace engine
