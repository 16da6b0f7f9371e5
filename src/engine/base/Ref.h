/*
 * Stores a handle instead of a pointer and resolves it anew on each access, so a result of Get()
 * should not be kept beyond the object's life.
 */
#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/base/Object.h"

namespace engine {

// Weak reference to an engine object: reads as null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // A null pointer leaves the handle at its default.
    Ref(T* object) {
        if (object) m_handle = static_cast<const Object*>(object)->Handle();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(detail::Resolve(m_handle)); }
    T* operator->() const { return Get(); }
    // Requires a live object; test the reference first.
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectHandle Handle() const { return m_handle; }

    // Compares resolved pointers, so references to two different destroyed objects are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectHandle m_handle;
};

}  // namespace engine
