#pragma once
#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <unordered_map>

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

// An ordered list of callbacks, raised in subscription order on the main thread.
//
// The slot holds an immutable version of the list, swapped with compare-and-swap, so a raise walks
// the version it started with and concurrent subscriptions are never lost. Versions share one
// append-only store of entries: a version sees the first `count` entries minus those removed at or
// before its stamp. A subscribe appends in place and an unsubscribe stamps the entry, O(1) each,
// when the writer holds the store's newest version (it claims the store with a compare-and-swap);
// otherwise, or when half the entries are removed, it copies the live entries into a new store.
// Replaced versions are retired until no raise runs, so a raise needs no reference counting.
template <class Sig>
class Event;

template <class... A>
class Event<void(A...)> {
public:
    using Callback = Delegate<void(A...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        Version* version = m_list.exchange(nullptr, std::memory_order_acq_rel);
        if (!version) return;
        // A listener may destroy the event it is called from: that raise still walks this version.
        if (detail::t_raiseDepth != 0)
            detail::RetireList(version);
        else
            delete version;
    }

    void Subscribe(const Callback& callback) {
        if (!callback) return;
        Version* current = m_list.load(std::memory_order_acquire);
        for (;;) {
            Version* next;
            if (current && Claim(current)) {
                next = Append(current, callback);
                current->store->stamp.store(next->stamp, std::memory_order_release);
            } else {
                Version* copy = Copy(current);
                next = Append(copy, callback);
                next->store->stamp.store(next->stamp, std::memory_order_relaxed);
                delete copy;
            }
            if (Install(current, next)) return;
        }
    }

    // Removes the last equal callback; nothing happens when there is none.
    void Unsubscribe(const Callback& callback) {
        Version* current = m_list.load(std::memory_order_acquire);
        for (;;) {
            if (!current) return;
            Version* next = nullptr;
            bool changed;
            if (Claim(current)) {
                changed = Remove(current, callback, next);
                current->store->stamp.store(current->stamp + (changed ? 1 : 0), std::memory_order_release);
                if (next && next->live * 2 < next->count && next->count > CHUNK) {
                    Version* compact = Copy(next);  // the store is mostly holes: start a dense one
                    delete next;
                    next = compact;
                }
            } else {
                Version* copy = Copy(current);
                changed = Remove(copy, callback, next);
                if (next) next->store->stamp.store(next->stamp, std::memory_order_relaxed);
                delete copy;
            }
            if (!changed) return;
            if (Install(current, next)) return;
        }
    }

    void Raise(A... args) const {
        const Version* version = m_list.load(std::memory_order_acquire);
        if (!version) return;
        RaiseScope scope;
        // Only the version is read from here on: a listener may destroy this event.
        if (version->live == version->count)
            RaiseEvery(version, args...);
        else
            RaiseLive(version, args...);
    }

    bool HasListeners() const { return m_list.load(std::memory_order_acquire) != nullptr; }
    size_t Count() const {
        const Version* version = m_list.load(std::memory_order_acquire);
        return version ? version->live : 0;
    }
    void Clear() {
        Version* old = m_list.exchange(nullptr, std::memory_order_acq_rel);
        if (old) detail::RetireList(old);
    }

private:
    static constexpr uint32_t CHUNK = 16;  // entries in the first chunk; each next chunk doubles
    static constexpr uint32_t CHUNKS = 27;
    static constexpr uint64_t NEVER = UINT64_MAX;
    static constexpr uint64_t BUSY = UINT64_MAX;
    static constexpr uint32_t NONE = UINT32_MAX;

    struct Entry {
        Callback callback;
        std::atomic<uint64_t> removedAt{NEVER};
        uint32_t previousEqual = NONE;  // the entry before this one with an equal callback
    };
    struct Key {
        const void* target;
        const void* tag;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>{}(k.target) * 31u ^ std::hash<const void*>{}(k.tag);
        }
    };
    static Key KeyOf(const Callback& c) { return {c.Target(), c.Tag()}; }

    // Entries never move once written, so a raise can walk them while a writer appends.
    struct Store {
        std::atomic<uint64_t> stamp{1};  // the newest version's stamp, BUSY while a writer works
        std::atomic<int> versions{0};
        Entry* chunks[CHUNKS] = {};
        std::unordered_map<Key, uint32_t, KeyHash> lastEqual;  // per callback, its last live entry
        ~Store() {
            for (Entry* chunk : chunks) delete[] chunk;
        }
        Entry& At(uint32_t index) {
            // Chunk c starts at CHUNK * (2^c - 1).
            const uint32_t chunk = static_cast<uint32_t>(std::bit_width(index / CHUNK + 1)) - 1;
            const uint32_t start = CHUNK * ((1u << chunk) - 1);
            if (!chunks[chunk]) chunks[chunk] = new Entry[size_t{CHUNK} << chunk];
            return chunks[chunk][index - start];
        }
    };
    struct Version : detail::RetiredList {
        Version(Store* s, uint32_t n, uint32_t l, uint64_t st) : store(s), count(n), live(l), stamp(st) {
            store->versions.fetch_add(1, std::memory_order_relaxed);
        }
        ~Version() override {
            if (store->versions.fetch_sub(1, std::memory_order_acq_rel) == 1) delete store;
        }
        Store* store;
        uint32_t count;  // entries written when this version was made
        uint32_t live;   // of those, the ones not removed
        uint64_t stamp;
    };
    struct RaiseScope {
        RaiseScope() { ++detail::t_raiseDepth; }
        ~RaiseScope() { --detail::t_raiseDepth; }
    };

    // Nothing removed: every entry is called, no removal stamp is read.
    static void RaiseEvery(const Version* version, A... args) {
        const Entry* const* chunk = version->store->chunks;
        uint32_t left = version->count;
        for (uint32_t size = CHUNK; left != 0; size <<= 1, ++chunk) {
            const uint32_t n = left < size ? left : size;
            for (const Entry *e = *chunk, *end = e + n; e != end; ++e) e->callback(args...);
            left -= n;
        }
    }
    static void RaiseLive(const Version* version, A... args) {
        const Entry* const* chunk = version->store->chunks;
        const uint64_t stamp = version->stamp;
        uint32_t left = version->count;
        for (uint32_t size = CHUNK; left != 0; size <<= 1, ++chunk) {
            const uint32_t n = left < size ? left : size;
            for (const Entry *e = *chunk, *end = e + n; e != end; ++e) {
                if (e->removedAt.load(std::memory_order_relaxed) > stamp) e->callback(args...);
            }
            left -= n;
        }
    }

    // Only the holder of a store's newest version may write to it, one writer at a time.
    static bool Claim(const Version* version) {
        uint64_t expected = version->stamp;
        return version->store->stamp.compare_exchange_strong(expected, BUSY, std::memory_order_acq_rel);
    }

    // Writes entry `index`; the caller holds the store.
    static void Write(Store* store, uint32_t index, const Callback& callback) {
        Entry& entry = store->At(index);
        entry.callback = callback;
        auto [it, added] = store->lastEqual.try_emplace(KeyOf(callback), index);
        if (!added) {
            entry.previousEqual = it->second;
            it->second = index;
        }
    }
    static Version* Append(const Version* base, const Callback& callback) {
        Write(base->store, base->count, callback);
        return new Version(base->store, base->count + 1, base->live + 1, base->stamp + 1);
    }

    // Stamps the last live equal entry as removed; the caller holds the store. `next` is null
    // when nothing is left.
    static bool Remove(const Version* base, const Callback& callback, Version*& next) {
        Store* store = base->store;
        auto it = store->lastEqual.find(KeyOf(callback));
        if (it == store->lastEqual.end()) return false;
        Entry& entry = store->At(it->second);
        entry.removedAt.store(base->stamp + 1, std::memory_order_release);
        if (entry.previousEqual == NONE)
            store->lastEqual.erase(it);
        else
            it->second = entry.previousEqual;
        next = base->live == 1 ? nullptr : new Version(store, base->count, base->live - 1, base->stamp + 1);
        return true;
    }

    // A new store holding what `base` sees, densely; an empty one for no base.
    static Version* Copy(const Version* base) {
        auto* store = new Store;
        uint32_t written = 0;
        if (base) {
            uint32_t left = base->count;
            for (uint32_t chunk = 0, size = CHUNK; left != 0; ++chunk, size <<= 1) {
                const Entry* entries = base->store->chunks[chunk];
                const uint32_t n = left < size ? left : size;
                for (uint32_t i = 0; i < n; ++i) {
                    if (entries[i].removedAt.load(std::memory_order_acquire) > base->stamp)
                        Write(store, written++, entries[i].callback);
                }
                left -= n;
            }
        }
        return new Version(store, written, written, store->stamp.load(std::memory_order_relaxed));
    }

    bool Install(Version*& current, Version* next) {
        if (m_list.compare_exchange_strong(current, next, std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
            if (current) detail::RetireList(current);
            return true;
        }
        delete next;  // someone else changed the slot: start again from what is there now
        return false;
    }

    std::atomic<Version*> m_list{nullptr};
};

}  // namespace engine
