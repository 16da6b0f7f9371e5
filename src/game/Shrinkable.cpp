/*
 * Turns game events, zone entries and pointer movement into the state, look and input that derived
 * obstacles build on. Event handlers only request a state; Update carries the request out and runs
 * the callbacks registered in Start. The flag m_shrinkTriggered links the parts: a zone entry sets
 * it, a slow-down needs it, and entering SHRINK or START clears it.
 */
#include "game/Shrinkable.h"

#include <cmath>

#include "engine/app/ProjectSettings.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/GameplayEvents.h"

void Shrinkable::Describe(engine::TypeBuilder<Shrinkable>& type) {
    type.Base<engine::Behaviour>().Abstract();
    type.Field("m_normalMat", &Shrinkable::m_normalMat);
    type.Field("m_inRangeMat", &Shrinkable::m_inRangeMat);
    type.Field("m_activeMat", &Shrinkable::m_activeMat);
    type.Field("m_inputSensitivity", &Shrinkable::m_inputSensitivity, &CheckFinite);
    type.Method("OnEnableShrinkTriggerEnter", &Shrinkable::OnEnableShrinkTriggerEnter);
    type.Method("Reset", &Shrinkable::Reset);
}

// Zero passes: the derived animations then skip their loop and write the target at once.
std::string Shrinkable::CheckShrinkTime(const float& seconds) {
    // A negative time would also turn the input round.
    return std::isfinite(seconds) && seconds >= 0 ? std::string() : "a shrink time is 0 or more seconds";
}

std::string Shrinkable::CheckFinite(const float& value) {
    return std::isfinite(value) ? std::string() : "must be a finite number";
}

void Shrinkable::OnEnable() {
    GameplayEvents::RestartedGame.Subscribe(BIND(this, GameplayEvents_RestartedGame));
    GameplayEvents::GameStarted.Subscribe(BIND(this, GameplayEvents_GameStarted));
    GameplayEvents::SlowDown.Subscribe(BIND(this, GameplayEvents_SlowDown));
}

void Shrinkable::OnDisable() {
    GameplayEvents::RestartedGame.Unsubscribe(BIND(this, GameplayEvents_RestartedGame));
    GameplayEvents::GameStarted.Unsubscribe(BIND(this, GameplayEvents_GameStarted));
    GameplayEvents::SlowDown.Unsubscribe(BIND(this, GameplayEvents_SlowDown));
}

void Shrinkable::Start() {
    // The member pointers dispatch virtually, so each state runs the derived class's override.
    m_stateMachine.RegisterState(States::START, BIND(this, StartOnEnter));
    m_stateMachine.RegisterState(States::IDLE, BIND(this, IdleOnEnter));
    m_stateMachine.RegisterState(States::SHRINK, BIND(this, ShrinkOnEnter), BIND(this, ShrinkOnUpdate));
    // Only records START. StartOnEnter runs at a later Update, when a derived Start has finished
    // recording the authored shape it restores.
    Reset();
}

void Shrinkable::Update() {
    m_stateMachine.Update();
}

void Shrinkable::Reset() {
    m_stateMachine.SetState(States::START);
}

void Shrinkable::GameplayEvents_RestartedGame() {
    Reset();
}

void Shrinkable::GameplayEvents_GameStarted() {
    m_stateMachine.SetState(States::IDLE);
}

// An enable without a zone entry takes the second branch, like a disable, so an obstacle still in
// START moves to IDLE. Because ShrinkOnEnter clears the flag, the next slow-down needs a fresh
// entry.
void Shrinkable::GameplayEvents_SlowDown(bool enable) {
    if (enable && m_shrinkTriggered)
        m_stateMachine.SetState(States::SHRINK);
    else if (!m_stateMachine.IsState(States::IDLE))
        m_stateMachine.SetState(States::IDLE);
}

// Marks the obstacle as reached without a state change; the next SlowDown event that enables turns
// the mark into SHRINK.
void Shrinkable::OnEnableShrinkTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->layer() != engine::LayerMask::NameToLayer("Character")) return;
    m_shrinkTriggered = true;
    ModifyMat(ShrinkableState::IN_RANGE);
}

void Shrinkable::StartOnEnter() {
    m_mouseOffset = engine::Vector2::zero();
    m_previousMousePos = engine::Vector2::zero();
    m_shrinkTriggered = false;
    ResetMat();
}

void Shrinkable::IdleOnEnter() {
    // Leaving a shrink gives the authored look back; the shape stays as shrunk.
    if (m_stateMachine.GetLastState() == static_cast<int>(States::SHRINK)) ResetMat();
}

void Shrinkable::ShrinkOnEnter() {
    // Movement counts from where the finger is now, not from where it last was.
    m_previousMousePos = engine::Input::mousePosition();
    m_shrinkTriggered = false;
}

// Each call uses up the movement, so call it once per frame. A move from (100, 200) to (130, 210)
// gives (30 + 10) × 0.01 = 0.4 at the default sensitivity, while +20 on one axis and -20 on the
// other cancel to 0.
float Shrinkable::InputDiff() {
    const engine::Vector2 position = engine::Input::mousePosition();
    m_mouseOffset = position - m_previousMousePos;
    m_previousMousePos = position;
    return (m_mouseOffset.x + m_mouseOffset.y) * m_inputSensitivity;
}

engine::Material* Shrinkable::MaterialFor(ShrinkableState state) const {
    switch (state) {
        case ShrinkableState::NORMAL:
            return m_normalMat.Get();
        case ShrinkableState::IN_RANGE:
            return m_inRangeMat.Get();
        case ShrinkableState::ACTIVE:
            return m_activeMat.Get();
    }
    return nullptr;
}
