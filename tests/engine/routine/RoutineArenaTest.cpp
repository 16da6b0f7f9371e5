/*
 * Checks that coroutine storage comes from an arena that groups blocks by size and reuses freed
 * ones. Two tests call Allocate and Free directly; the rest start and end routines on a Spinner
 * component, each holding one block while it runs. The arena's counters are static, so tests
 * compare LiveBlocks with a value read at their start instead of with zero. Under AddressSanitizer
 * freed blocks are poisoned and held back before reuse, so one test expects different results
 * there and the last is built only there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "EngineFixture.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineArena.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

#if defined(__SANITIZE_ADDRESS__)
#define ARENA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested, because a compiler without __has_feature could not parse the call even behind a
// defined() test on the same line.
#define ARENA_TEST_ASAN 1
#endif
#endif
#if defined(ARENA_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using engine::RoutineArena;

TEST(RoutineArena, BlocksOfEverySizeKeepTheirBytesApart) {
    const size_t live = RoutineArena::LiveBlocks();
    struct Block {
        unsigned char* p;
        size_t bytes;
    };
    std::vector<Block> blocks;
    // Class edges, the largest class, one past it (the general heap), and many of one class.
    for (size_t bytes : {1, 15, 16, 17, 100, 128, 129, 2047, 2048, 2049, 5000})
        blocks.push_back({static_cast<unsigned char*>(RoutineArena::Allocate(bytes)), bytes});
    for (int i = 0; i < 3000; ++i)
        blocks.push_back({static_cast<unsigned char*>(RoutineArena::Allocate(200)), 200});
    // Every block is filled before any is checked, so an overlap shows as a later fill inside an
    // earlier block. The value i & 0xff repeats only every 256 blocks, so neighbours in the list
    // differ.
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks[i].p) % alignof(std::max_align_t), 0u);
        std::memset(blocks[i].p, static_cast<int>(i & 0xff), blocks[i].bytes);
    }
    EXPECT_EQ(RoutineArena::LiveBlocks(), live + blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (size_t b = 0; b < blocks[i].bytes; ++b)
            ASSERT_EQ(blocks[i].p[b], static_cast<unsigned char>(i & 0xff)) << "block " << i << " byte " << b;
    }
    for (const Block& b : blocks) RoutineArena::Free(b.p, b.bytes);
    EXPECT_EQ(RoutineArena::LiveBlocks(), live);
}

TEST(RoutineArena, AFreedBlockIsPoisonedOrHandedOutNextForItsClass) {
    void* a = RoutineArena::Allocate(96);
    RoutineArena::Free(a, 96);
    void* b = RoutineArena::Allocate(90);  // the same 16-byte class
#if defined(ARENA_TEST_ASAN)
    EXPECT_TRUE(__asan_address_is_poisoned(a)) << "a freed block waits, poisoned, before it is reused";
    EXPECT_NE(a, b);
    EXPECT_FALSE(__asan_address_is_poisoned(b));
    // 90 bytes round up to a 96-byte block, so offset 90 is the first of six slack bytes.
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(b) + 90)) << "the class's slack stays poisoned";
#else
    EXPECT_EQ(a, b) << "the block freed last is the warm one to reuse";
#endif
    RoutineArena::Free(b, 90);
}

class Spinner : public engine::Behaviour {
public:
    engine::Routine Spin() {
        // Never finishes by itself: its block comes back only when the routine is stopped or its
        // owner destroyed.
        for (;;) co_await engine::NextFrame{};
    }
    engine::Routine Once() { co_await engine::NextFrame{}; }
};

class ArenaRoutines : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        spinner = engine::GameObject::Create("spinner")->AddComponent<Spinner>();
    }
    // Starts n endless routines and n that end by themselves, stops the first n, runs a frame.
    void Round(int n) {
        std::vector<engine::Ref<engine::Coroutine>> handles;
        for (int i = 0; i < n; ++i) handles.push_back(spinner->StartCoroutine(spinner->Spin()));
        for (int i = 0; i < n; ++i) spinner->StartCoroutine(spinner->Once());
        for (auto& h : handles) spinner->StopCoroutine(h);
        // The stopped routines are already gone; this frame lets the Once routines resume and
        // finish, so both ways of ending are covered.
        Frame();
    }
    Spinner* spinner = nullptr;
};

TEST_F(ArenaRoutines, StoppedAndFinishedRoutinesGiveTheirStorageBackForReuse) {
    const size_t live = RoutineArena::LiveBlocks();
    Round(1500);
    Round(1500);  // under the sanitizer the quarantine fills here
    // Each round has 3000 routines alive at its peak, so the eight rounds below must fit 24000
    // more into what is reserved by now.
    const size_t reserved = RoutineArena::ReservedBytes();
    for (int i = 0; i < 8; ++i) Round(1500);
    EXPECT_EQ(RoutineArena::ReservedBytes(), reserved) << "rounds after the first reserve nothing more";
    EXPECT_EQ(RoutineArena::LiveBlocks(), live);
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
}

TEST_F(ArenaRoutines, DestroyingTheOwnerGivesBackTheStorageOfItsRoutines) {
    const size_t live = RoutineArena::LiveBlocks();
    for (int i = 0; i < 50; ++i) spinner->StartCoroutine(spinner->Spin());
    EXPECT_EQ(RoutineArena::LiveBlocks(), live + 50);
    // The count is read after a frame, so the storage need not come back inside Destroy itself.
    engine::Object::Destroy(spinner->gameObject());
    Frame();
    EXPECT_EQ(RoutineArena::LiveBlocks(), live);
}

#if defined(ARENA_TEST_ASAN)
TEST_F(ArenaRoutines, ReadingAStoppedRoutineThroughAKeptPointerIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::Coroutine* kept = spinner->StartCoroutine(spinner->Spin()).Get();
    ASSERT_NE(kept, nullptr);
    // No frame follows, so the stop itself must poison the storage.
    spinner->StopAllCoroutines();
    // The read runs in a child process, whose error output must match the text. The volatile
    // variable keeps the compiler from dropping the unused read.
    EXPECT_DEATH(
        {
            engine::Behaviour* volatile owner = kept->owner();
            (void)owner;
        },
        "use-after-poison");
}
#endif

}  // namespace
