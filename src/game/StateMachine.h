#pragma once
#include <type_traits>
#include <vector>

#include "engine/base/Delegate.h"

// A small state machine keyed by the values of its owner's state enumeration (0 .. COUNT - 1).
// Requests only record the wish; the owner's per-frame Update carries out the transition, so a
// request from a physics callback, an event or another state's callback lands at a known point.
//
//   enum class States { START, RUN, COUNT };
//   StateMachine m_stateMachine{States::COUNT};
//   m_stateMachine.RegisterState(States::RUN, BIND(this, RunOnEnter), BIND(this, RunOnUpdate));
//   m_stateMachine.SetState(States::RUN);   // in Start; the first Update enters RUN
//
// Before the first request Update only counts time. A request outside 0 .. COUNT - 1 is refused
// with an error line and the previous request stands.
class StateMachine {
public:
    using Function = engine::Delegate<void()>;

    template <class E>
    requires std::is_enum_v<E>
    explicit StateMachine(E nStates) : StateMachine(static_cast<int>(nStates), false) {}
    explicit StateMachine(int nStates, bool debug = false);

    // Replaces whatever the state had; an omitted callback empties its slot.
    template <class S>
    void RegisterState(S state, Function onEnter = {}, Function onUpdate = {}, Function onExit = {}) {
        RegisterStateValue(ToInt(state), std::move(onEnter), std::move(onUpdate), std::move(onExit));
    }
    template <class S>
    void SetState(S state) {
        SetStateValue(ToInt(state));
    }
    // A pending request does not count.
    template <class S>
    bool IsState(S state) const {
        return m_currentState == ToInt(state);
    }

    int GetState() const { return m_currentState; }
    int GetLastState() const { return m_lastState; }
    // Seconds of scaled frame time since the current state was entered.
    float GetStateTime() const { return m_time; }
    int StateCount() const { return static_cast<int>(m_onEnterFunc.size()); }

    // The per-frame drive: counts time, carries out the last request, runs the current state's update.
    void Update();

private:
    template <class S>
    static int ToInt(S state) {
        static_assert(std::is_enum_v<S> || std::is_integral_v<S>, "states are enumeration members or ints");
        return static_cast<int>(state);
    }
    bool IsValid(int state) const { return state >= 0 && state < StateCount(); }
    void RegisterStateValue(int state, Function onEnter, Function onUpdate, Function onExit);
    void SetStateValue(int state);
    static void Execute(const Function& f);

    int m_currentState = -1;
    int m_NextState = -1;
    int m_lastState = -1;
    bool m_debug = false;
    std::vector<Function> m_onEnterFunc;
    std::vector<Function> m_onExitFunc;
    std::vector<Function> m_onUpdateFunc;
    float m_time = 0;
};
