#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/content/ContentIO.h"
#include "engine/content/TypeInfo.h"

namespace engine {

// The calls bound in content (target object + described method name, with an optional fixed
// argument) without the argument types of the event they belong to.
class PersistentCallsBase {
public:
    size_t GetPersistentEventCount() const { return m_calls.size(); }
    // Null once the target was destroyed.
    Object* GetPersistentTarget(size_t index) const;
    std::string_view GetPersistentMethodName(size_t index) const;

    // For the content reader: a list of {"target": reference, "method": name, "argument": value}.
    // The event passes one argument of `dynamicKind` (of class `dynamicClass` for an object) to
    // calls without a fixed one.
    bool ReadCalls(const ContentValue& value, ReadContext& context, CallArgumentKind dynamicKind,
                   const std::type_info* dynamicClass = nullptr);
    // For Instantiate: the other list's calls, with targets inside the copied tree remapped.
    void CopyCalls(const PersistentCallsBase& from, CopyContext& context);

protected:
    struct Call {
        Ref<Object> target;
        const MethodInfo* method = nullptr;
        bool fixedArgument = false;
        CallArgument argument;
    };
    // Checks the binding as content would; false with the error logged.
    bool AddCall(Object* target, std::string_view method, const CallArgument* fixed,
                 CallArgumentKind dynamicKind, const std::type_info* dynamicClass = nullptr);
    void InvokePersistent(const CallArgument* dynamicArgument) const;

    std::vector<Call> m_calls;
};

namespace detail {
template <class... Args>
struct FirstArgument {
    using type = void;
    using raw = void;
};
template <class A, class... Rest>
struct FirstArgument<A, Rest...> {
    using type = std::remove_cvref_t<A>;
    using raw = A;
};

// The engine object class an event argument `T&`, `const T&` or `T*` passes; void otherwise.
template <class A>
struct ObjectArgument {
    using type = void;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct ObjectArgument<T&> {
    using type = std::remove_cv_t<T>;
};
template <class T>
requires std::is_base_of_v<Object, T>
struct ObjectArgument<T*> {
    using type = std::remove_cv_t<T>;
};

template <class... Args>
constexpr CallArgumentKind DynamicArgumentKind() {
    if constexpr (sizeof...(Args) != 1) {
        return CallArgumentKind::None;
    } else {
        using Raw = typename FirstArgument<Args...>::raw;
        using A = typename FirstArgument<Args...>::type;
        if constexpr (!std::is_void_v<typename ObjectArgument<Raw>::type>)
            return CallArgumentKind::Object;
        else if constexpr (std::is_same_v<A, bool>)
            return CallArgumentKind::Bool;
        else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>)
            return CallArgumentKind::Int;
        else if constexpr (std::is_floating_point_v<A>)
            return CallArgumentKind::Float;
        else if constexpr (std::is_convertible_v<const A&, std::string_view>)
            return CallArgumentKind::String;
        else
            return CallArgumentKind::None;
    }
}

template <class... Args>
constexpr const std::type_info* DynamicArgumentClass() {
    if constexpr (DynamicArgumentKind<Args...>() != CallArgumentKind::Object)
        return nullptr;
    else
        return &typeid(typename ObjectArgument<typename FirstArgument<Args...>::raw>::type);
}

template <class A>
CallArgument MakeDynamicArgument(A&& value) {
    CallArgument argument;
    constexpr CallArgumentKind kind = DynamicArgumentKind<A>();
    argument.kind = kind;
    if constexpr (kind == CallArgumentKind::Object) {
        if constexpr (std::is_pointer_v<std::remove_cvref_t<A>>)
            argument.objectValue = const_cast<Object*>(static_cast<const Object*>(value));
        else
            argument.objectValue = const_cast<Object*>(static_cast<const Object*>(&value));
    } else if constexpr (kind == CallArgumentKind::Bool) {
        argument.boolValue = value;
    } else if constexpr (kind == CallArgumentKind::Int) {
        argument.intValue = static_cast<int>(value);
    } else if constexpr (kind == CallArgumentKind::Float) {
        argument.floatValue = static_cast<float>(value);
    } else if constexpr (kind == CallArgumentKind::String) {
        argument.stringValue = std::string(std::string_view(value));
    }
    return argument;
}
}  // namespace detail

// An event a component exposes to content, e.g. a button's on-click: the calls bound in content
// (persistent) run first, in order, then the listeners added at run time.
//
//   "m_onClick": [{"target": {"ref": 5, "component": "StartScreen"}, "method": "StartGame"}]
//
// A call to a method taking one argument passes its fixed "argument", or else the event's own
// argument when the event has exactly one of that kind (bool, whole number or enum, number, text,
// or an engine object the method's class accepts):
//
//   PersistentCalls<Collider2D&> m_events;   // bound to Obstacle.OnEnter(Collider2D&) or (Component&)
template <class... Args>
class PersistentCalls : public PersistentCallsBase {
public:
    using Listener = Delegate<void(Args...)>;
    static constexpr CallArgumentKind DYNAMIC_KIND = detail::DynamicArgumentKind<Args...>();
    static constexpr const std::type_info* DYNAMIC_CLASS = detail::DynamicArgumentClass<Args...>();

    void Invoke(Args... args) const {
        if constexpr (DYNAMIC_KIND != CallArgumentKind::None) {
            CallArgument argument = detail::MakeDynamicArgument<Args...>(std::forward<Args>(args)...);
            InvokePersistent(&argument);
        } else {
            InvokePersistent(nullptr);
        }
        // A listener may add or remove listeners; this raise walks the list it started with.
        std::vector<Listener> listeners = m_listeners;
        for (const Listener& listener : listeners) listener(args...);
    }

    void AddListener(const Listener& listener) {
        if (listener) m_listeners.push_back(listener);
    }
    // Removes the last equal listener.
    void RemoveListener(const Listener& listener) {
        for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it) {
            if (*it == listener) {
                m_listeners.erase(std::next(it).base());
                return;
            }
        }
    }
    // Run-time listeners only; the persistent calls stay.
    void RemoveAllListeners() { m_listeners.clear(); }
    size_t listenerCount() const { return m_listeners.size(); }

    // Binds a described method of the target's class, as content does; false (error logged) when
    // the class has no such method or the argument does not fit it.
    bool AddPersistentListener(Object* target, std::string_view method) {
        return AddCall(target, method, nullptr, DYNAMIC_KIND, DYNAMIC_CLASS);
    }
    bool AddPersistentListener(Object* target, std::string_view method, const CallArgument& argument) {
        return AddCall(target, method, &argument, DYNAMIC_KIND, DYNAMIC_CLASS);
    }

private:
    std::vector<Listener> m_listeners;
};

template <class... Args>
struct ContentIO<PersistentCalls<Args...>> {
    static bool Read(PersistentCalls<Args...>& out, const ContentValue& value, ReadContext& context) {
        return out.ReadCalls(value, context, PersistentCalls<Args...>::DYNAMIC_KIND,
                             PersistentCalls<Args...>::DYNAMIC_CLASS);
    }
    // Run-time listeners belong to the original only.
    static void Copy(const PersistentCalls<Args...>& from, PersistentCalls<Args...>& to,
                     CopyContext& context) {
        to.CopyCalls(from, context);
    }
};

}  // namespace engine
