#pragma once
#include <atomic>
#include <vector>

#include "engine/base/Delegate.h"

namespace engine {

namespace detail {
// Lists replaced while a raise may still walk them are freed later, at a moment no raise runs.
struct RetiredList {
    virtual ~RetiredList() = default;
    RetiredList* nextRetired = nullptr;
};
void RetireList(RetiredList* list);
inline thread_local int t_raiseDepth = 0;
}  // namespace detail

// Frees replaced callback lists; the frame loop calls it once a frame. Does nothing inside a raise.
void ReclaimRetiredEventLists();

// An ordered list of callbacks. The list is immutable: subscribing builds a new one and swaps it in
// with compare-and-swap, so a raise always walks the list it started with.
template <class Sig>
class Event;

template <class... A>
class Event<void(A...)> {
public:
    using Callback = Delegate<void(A...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { delete m_list.load(std::memory_order_acquire); }

    void Subscribe(const Callback& callback) {
        if (!callback) return;
        Update([&](std::vector<Callback>& items) {
            items.push_back(callback);
            return true;
        });
    }

    // Removes the last equal callback; nothing happens when there is none.
    void Unsubscribe(const Callback& callback) {
        Update([&](std::vector<Callback>& items) {
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                if (*it == callback) {
                    items.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        });
    }

    void Raise(A... args) const {
        const List* list = m_list.load(std::memory_order_acquire);
        if (!list) return;
        RaiseScope scope;
        for (const Callback& callback : list->items) callback(args...);
    }

    bool HasListeners() const { return m_list.load(std::memory_order_acquire) != nullptr; }
    size_t Count() const {
        const List* list = m_list.load(std::memory_order_acquire);
        return list ? list->items.size() : 0;
    }
    void Clear() {
        List* old = m_list.exchange(nullptr, std::memory_order_acq_rel);
        if (old) detail::RetireList(old);
    }

private:
    struct List : detail::RetiredList {
        std::vector<Callback> items;
    };
    struct RaiseScope {
        RaiseScope() { ++detail::t_raiseDepth; }
        ~RaiseScope() { --detail::t_raiseDepth; }
    };

    template <class Edit>
    void Update(Edit edit) {
        List* current = m_list.load(std::memory_order_acquire);
        for (;;) {
            auto next = new List;
            if (current) next->items = current->items;
            if (!edit(next->items)) {
                delete next;
                return;
            }
            List* replacement = next->items.empty() ? nullptr : next;
            if (m_list.compare_exchange_weak(current, replacement, std::memory_order_acq_rel)) {
                if (!replacement) delete next;
                if (current) detail::RetireList(current);
                return;
            }
            delete next;  // someone else changed the slot: start again from what is there now
        }
    }

    std::atomic<List*> m_list{nullptr};
};

}  // namespace engine
