#pragma once
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "engine/base/Debug.h"
#include "engine/base/Object.h"

namespace engine {

// Weak reference to an interface a scene object may implement: what a long-lived service keeps
// of the delegate, runner or component the scene hands it. Get() answers the interface while
// the object that implements it lives and null from the moment that object is destroyed, so a
// service never reaches through a dangling pointer. An implementer that is not an engine object
// (a plain test double, another service) is held as given; its owner keeps it alive.
// Main thread only, like the handles it reads.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(I* target) : m_target(target) {
        if (const Object* object = AsObject(target)) {
            m_handle = object->Handle();
            m_isObject = true;
        }
    }

    I* Get() const { return IsLost() ? nullptr : m_target; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Set to an engine object that has been destroyed since.
    bool IsLost() const { return m_isObject && !detail::Resolve(m_handle); }

    // Get(), with a warning the first time it finds the object destroyed: the owner then answers
    // as it would without a target, and says so once instead of at every call.
    I* GetOrReportLost(std::string_view warning) const {
        if (!IsLost()) return m_target;
        if (!m_reported) {
            m_reported = true;
            Debug::LogWarning(warning);
        }
        return nullptr;
    }

private:
    static const Object* AsObject(I* target) {
        if constexpr (std::is_base_of_v<Object, I>)
            return target;
        else if constexpr (std::is_polymorphic_v<I>)
            return dynamic_cast<const Object*>(target);
        else
            return nullptr;
    }

    I* m_target = nullptr;
    ObjectHandle m_handle;
    bool m_isObject = false;
    mutable bool m_reported = false;
};

}  // namespace engine
