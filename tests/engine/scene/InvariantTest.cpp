#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/IndexedList.h"

namespace {

struct Item {
    size_t index = engine::IndexedList::NONE;
};

#if defined(TESSEL_ASSERTIONS) && TESSEL_ASSERTIONS

// In the checked builds a broken invariant stops the program, naming itself.
TEST(InvariantDeathTest, AnIndexThatIsNotTheItemsPlaceStopsTheCheckedBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<Item*> list;
    Item a, b;
    engine::IndexedList::Add(list, &a, &Item::index);
    engine::IndexedList::Add(list, &b, &Item::index);
    b.index = 0;  // as a list that forgot to renumber would leave it
    EXPECT_DEATH(engine::IndexedList::Remove(list, &b, &Item::index), "index is its place in the list");
    EXPECT_DEATH(engine::IndexedList::Add(list, &b, &Item::index), "index is its place in the list");
    EXPECT_DEATH(TESSEL_ASSERT(list.empty(), "the list is empty"), "invariant broken: the list is empty");
}

#else

// Elsewhere the condition is not even evaluated.
TEST(InvariantTest, UncheckedBuildsDoNotEvaluateTheCondition) {
    int evaluated = 0;
    TESSEL_ASSERT(++evaluated > 0, "never looked at");
    EXPECT_EQ(evaluated, 0);
}

#endif

// Keeping the places right is what the checks guard: removing renumbers the ones after.
TEST(InvariantTest, RemovingRenumbersTheItemsAfter) {
    std::vector<Item*> list;
    Item items[3];
    for (Item& item : items) engine::IndexedList::Add(list, &item, &Item::index);
    engine::IndexedList::Remove(list, &items[0], &Item::index);
    EXPECT_EQ(items[0].index, engine::IndexedList::NONE);
    EXPECT_EQ(items[1].index, 0u);
    EXPECT_EQ(items[2].index, 1u);
    engine::IndexedList::Remove(list, &items[0], &Item::index);  // not listed: nothing happens
    EXPECT_EQ(list.size(), 2u);
}

}  // namespace
