/*
 * Holds replaced event lists on an atomic stack linked through nextRetired until
 * ReclaimRetiredEventLists detaches and deletes them.
 */
#include "engine/base/Event.h"

namespace engine {

namespace {
struct RetiredStack {
    std::atomic<detail::RetiredList*> head{nullptr};
    ~RetiredStack() { Free(head.exchange(nullptr)); }
    static void Free(detail::RetiredList* list) {
        while (list) {
            detail::RetiredList* next = list->nextRetired;
            delete list;
            list = next;
        }
    }
};
RetiredStack& Retired() {
    static RetiredStack s_stack;
    return s_stack;
}
}  // namespace

void detail::RetireList(RetiredList* list) {
    auto& head = Retired().head;
    list->nextRetired = head.load(std::memory_order_relaxed);
    // A failed exchange stores the current head in nextRetired, so the retry needs no loop body.
    while (!head.compare_exchange_weak(list->nextRetired, list, std::memory_order_release)) {
    }
}

void ReclaimRetiredEventLists() {
    if (detail::t_raiseDepth != 0) return;
    // Detaching the chain first lets RetireList push onto an empty stack meanwhile.
    RetiredStack::Free(Retired().head.exchange(nullptr, std::memory_order_acquire));
}

}  // namespace engine
