#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Assert.h"

namespace engine {

// A list of registered objects that each remember their own place in it (`index` is a member
// holding NONE while out of the list), so leaving it costs a search-free erase. Order is the order
// of joining, which callers rely on (the most recently enabled wins ties).
class IndexedList {
public:
    IndexedList() = delete;
    static constexpr size_t NONE = SIZE_MAX;

    template <class T>
    static void Add(std::vector<T*>& list, T* item, size_t T::*index) {
        if (item->*index != NONE) {
            TESSEL_ASSERT(item->*index < list.size() && list[item->*index] == item,
                          "a listed item's index is its place in the list");
            return;
        }
        item->*index = list.size();
        list.push_back(item);
    }

    template <class T>
    static void Remove(std::vector<T*>& list, T* item, size_t T::*index) {
        const size_t at = item->*index;
        item->*index = NONE;
        TESSEL_ASSERT(at == NONE || (at < list.size() && list[at] == item),
                      "a listed item's index is its place in the list");
        if (at >= list.size() || list[at] != item) return;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t k = at; k < list.size(); ++k) list[k]->*index = k;
    }
};

}  // namespace engine
