#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/base/Object.h"

namespace engine {

template <class Sig>
class Delegate;

namespace detail {
// One address per bound method: two delegates are equal when target and tag agree.
template <auto Method>
struct MethodTag {
    static constexpr char id = 0;
};

template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Signature = R(A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Class = const C;
    using Signature = R(A...);
};
}  // namespace detail

// A comparable callback: a method bound to an object (equal when object and method agree),
// a free function, or a callable (equal only to its own copies).
// A method bound to an engine object is skipped once that object is destroyed.
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && std::is_invocable_r_v<R, F&, A...>)
        Delegate(F&& callable) {
        using Fn = std::remove_cvref_t<F>;
        if constexpr (std::is_convertible_v<Fn, R (*)(A...)>) {
            // Captureless lambdas and plain functions need no shared state.
            m_target = reinterpret_cast<void*>(static_cast<R (*)(A...)>(callable));
            m_invoke = [](const Delegate& d, A... args) -> R {
                return reinterpret_cast<R (*)(A...)>(d.m_target)(std::forward<A>(args)...);
            };
            m_tag = &s_functionTag;
        } else {
            auto state = std::make_shared<Fn>(std::forward<F>(callable));
            m_target = state.get();
            m_tag = state.get();
            m_state = std::move(state);
            m_invoke = [](const Delegate& d, A... args) -> R {
                return (*static_cast<Fn*>(d.m_target))(std::forward<A>(args)...);
            };
        }
    }

    template <auto Method, class C>
    static Delegate Bind(C* object) {
        Delegate d;
        d.m_target = const_cast<void*>(static_cast<const void*>(object));
        d.m_tag = &detail::MethodTag<Method>::id;
        if constexpr (std::is_base_of_v<Object, std::remove_cv_t<C>>) {
            if (!object) {
                // Nothing to call: it does nothing, as a call on a destroyed object does.
                d.m_invoke = [](const Delegate&, A...) -> R {
                    if constexpr (!std::is_void_v<R>) return R{};
                };
                return d;
            }
            // The liveness check lives in the invoker, so other delegates pay nothing for it. The
            // handle came from a live object, so its slot exists for good: no bounds check.
            d.m_alive = static_cast<const Object*>(object)->Handle();
            d.m_invoke = [](const Delegate& self, A... args) -> R {
                if (!detail::IsStillLive(self.m_alive)) [[unlikely]] {
                    if constexpr (std::is_void_v<R>)
                        return;
                    else
                        return R{};
                }
                return (static_cast<C*>(self.m_target)->*Method)(std::forward<A>(args)...);
            };
        } else {
            d.m_invoke = [](const Delegate& self, A... args) -> R {
                return (static_cast<C*>(self.m_target)->*Method)(std::forward<A>(args)...);
            };
        }
        return d;
    }

    R operator()(A... args) const { return m_invoke(*this, std::forward<A>(args)...); }

    explicit operator bool() const { return m_invoke != nullptr; }
    // False when bound to an engine object that has been destroyed.
    bool IsTargetAlive() const { return m_alive.index == UINT32_MAX || detail::IsLive(m_alive); }
    const void* Target() const { return m_target; }
    // With Target(), what equality compares: lets a container index delegates.
    const void* Tag() const { return m_tag; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.m_target == b.m_target && a.m_tag == b.m_tag;
    }
    friend bool operator==(const Delegate& a, std::nullptr_t) { return !a.m_invoke; }

private:
    using Invoker = R (*)(const Delegate&, A...);
    static constexpr char s_functionTag = 0;

    Invoker m_invoke = nullptr;
    void* m_target = nullptr;
    const void* m_tag = nullptr;
    ObjectHandle m_alive;
    std::shared_ptr<void> m_state;
};

template <auto Method, class C>
auto MakeDelegate(C* object) {
    using Sig = typename detail::MemberTraits<decltype(Method)>::Signature;
    return Delegate<Sig>::template Bind<Method>(object);
}

}  // namespace engine

// BIND(this, GameplayEvents_GameStarted): the method of the object's own class, as a delegate.
#define BIND(object, method) ::engine::MakeDelegate<&std::remove_cvref_t<decltype(*(object))>::method>(object)
