#include "game/StateMachine.h"

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/time/Time.h"

StateMachine::StateMachine(int nStates, bool debug)
    : m_debug(debug),
      m_onEnterFunc(static_cast<size_t>(nStates > 0 ? nStates : 0)),
      m_onExitFunc(m_onEnterFunc.size()),
      m_onUpdateFunc(m_onEnterFunc.size()) {
    if (nStates < 0)
        engine::Debug::LogError(fmt::format("StateMachine: {} states is not a state count.", nStates));
}

void StateMachine::RegisterStateValue(int state, Function onEnter, Function onUpdate, Function onExit) {
    if (!IsValid(state)) {
        engine::Debug::LogError(fmt::format("StateMachine: cannot register state {}; states are 0 to {}.",
                                            state, StateCount() - 1));
        return;
    }
    auto i = static_cast<size_t>(state);
    m_onEnterFunc[i] = std::move(onEnter);
    m_onUpdateFunc[i] = std::move(onUpdate);
    m_onExitFunc[i] = std::move(onExit);
}

void StateMachine::SetStateValue(int state) {
    // Refused here, so Update never indexes the callbacks out of range.
    if (!IsValid(state)) {
        engine::Debug::LogError(
            fmt::format("StateMachine: state {} does not exist (states are 0 to {}); {} stays requested.",
                        state, StateCount() - 1, m_NextState));
        return;
    }
    m_NextState = state;
    if (m_debug) engine::Debug::Log(fmt::format("SET From {} to {}", m_currentState, m_NextState));
}

void StateMachine::Execute(const Function& f) {
    // A copy, so a callback that registers its own state again does not free what is running.
    if (Function call = f) call();
}

void StateMachine::Update() {
    m_time += engine::Time::deltaTime();
    if (m_currentState != m_NextState) {
        // Taken before the exit callback: a request made there waits for the next Update.
        const int next = m_NextState;
        if (m_currentState >= 0) Execute(m_onExitFunc[static_cast<size_t>(m_currentState)]);
        if (m_debug) engine::Debug::Log(fmt::format("From {} to {}", m_currentState, next));
        m_lastState = m_currentState;
        m_currentState = next;
        Execute(m_onEnterFunc[static_cast<size_t>(m_currentState)]);
        m_time = 0;
    }
    if (m_currentState >= 0) Execute(m_onUpdateFunc[static_cast<size_t>(m_currentState)]);
}
