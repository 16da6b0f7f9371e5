#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
    bool ReadCalls(const ContentValue& value, ReadContext& context, CallArgumentKind dynamicKind);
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
                 CallArgumentKind dynamicKind);
    void InvokePersistent(const CallArgument* dynamicArgument) const;

    std::vector<Call> m_calls;
};

namespace detail {
template <class... Args>
struct FirstArgument {
    using type = void;
};
template <class A, class... Rest>
struct FirstArgument<A, Rest...> {
    using type = std::remove_cvref_t<A>;
};

template <class... Args>
constexpr CallArgumentKind DynamicArgumentKind() {
    if constexpr (sizeof...(Args) != 1) {
        return CallArgumentKind::None;
    } else {
        using A = typename FirstArgument<Args...>::type;
        if constexpr (std::is_same_v<A, bool>)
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

template <class A>
CallArgument MakeDynamicArgument(const A& value) {
    CallArgument argument;
    constexpr CallArgumentKind kind = DynamicArgumentKind<A>();
    argument.kind = kind;
    if constexpr (kind == CallArgumentKind::Bool)
        argument.boolValue = value;
    else if constexpr (kind == CallArgumentKind::Int)
        argument.intValue = static_cast<int>(value);
    else if constexpr (kind == CallArgumentKind::Float)
        argument.floatValue = static_cast<float>(value);
    else if constexpr (kind == CallArgumentKind::String)
        argument.stringValue = std::string(std::string_view(value));
    return argument;
}
}  // namespace detail

// An event a component exposes to content, e.g. a button's on-click: the calls bound in content
// (persistent) run first, in order, then the listeners added at run time.
//
//   "m_onClick": [{"target": {"ref": 5, "component": "StartScreen"}, "method": "StartGame"}]
//
// A call to a method taking one argument passes its fixed "argument", or else the event's own
// argument when the event has exactly one of that kind (bool, whole number or enum, number, text).
template <class... Args>
class PersistentCalls : public PersistentCallsBase {
public:
    using Listener = Delegate<void(Args...)>;
    static constexpr CallArgumentKind DYNAMIC_KIND = detail::DynamicArgumentKind<Args...>();

    void Invoke(Args... args) const {
        if constexpr (DYNAMIC_KIND != CallArgumentKind::None) {
            CallArgument argument = detail::MakeDynamicArgument(args...);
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
        return AddCall(target, method, nullptr, DYNAMIC_KIND);
    }
    bool AddPersistentListener(Object* target, std::string_view method, const CallArgument& argument) {
        return AddCall(target, method, &argument, DYNAMIC_KIND);
    }

private:
    std::vector<Listener> m_listeners;
};

template <class... Args>
struct ContentIO<PersistentCalls<Args...>> {
    static bool Read(PersistentCalls<Args...>& out, const ContentValue& value, ReadContext& context) {
        return out.ReadCalls(value, context, PersistentCalls<Args...>::DYNAMIC_KIND);
    }
    // Run-time listeners belong to the original only.
    static void Copy(const PersistentCalls<Args...>& from, PersistentCalls<Args...>& to,
                     CopyContext& context) {
        to.CopyCalls(from, context);
    }
};

}  // namespace engine
