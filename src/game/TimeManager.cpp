/*
 * Ramps the global time scale down to slow motion and back, and announces the start of either ramp
 * as a SlowDown event. EnableAbilityToSlowDown grants one slow-down, EnableSlowDown spends the
 * grant, and DisableSlowDown returns to full speed. Both ramps run the same coroutine, each
 * guarded by its own handle against a second start.
 */
#include "game/TimeManager.h"

#include <algorithm>

#include "engine/app/ProjectSettings.h"
#include "engine/time/Time.h"
#include "game/GameplayEvents.h"

void TimeManager::Describe(engine::TypeBuilder<TimeManager>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_slowDownFactor", &TimeManager::m_slowDownFactor);
    type.Field("m_slowDownTimer", &TimeManager::m_slowDownTimer);
    type.Method("EnableAbilityToSlowDown", &TimeManager::EnableAbilityToSlowDown);
    type.Method("EnableSlowDown", &TimeManager::EnableSlowDown);
    type.Method("DisableSlowDown", &TimeManager::DisableSlowDown);
    type.Method("Reset", &TimeManager::Reset);
}

void TimeManager::Init() {
    Reset();
}

void TimeManager::OnEnable() {
    GameplayEvents::RestartedGame.Subscribe(BIND(this, GameplayEvents_RestartedGame));
}

void TimeManager::OnDisable() {
    GameplayEvents::RestartedGame.Unsubscribe(BIND(this, GameplayEvents_RestartedGame));
}

void TimeManager::GameplayEvents_RestartedGame() {
    Reset();
}

void TimeManager::EnableAbilityToSlowDown() {
    m_canUseSlowDown = true;
}

// A call without a grant, or while the enable handle is held, does nothing. The event goes out as
// the ramp starts, not when the target is reached.
void TimeManager::EnableSlowDown() {
    if (!m_canUseSlowDown || m_enableRoutine) return;
    m_enableRoutine = StartCoroutine(ModifyTimeScale(m_slowDownFactor));
    m_canUseSlowDown = false;
    GameplayEvents::SendSlowDown(true);
}

void TimeManager::DisableSlowDown() {
    if (engine::Time::timeScale() >= MAX_TIME_SCALE || m_disableRoutine) return;
    m_disableRoutine = StartCoroutine(ModifyTimeScale(MAX_TIME_SCALE));
    GameplayEvents::SendSlowDown(false);
}

engine::Routine TimeManager::ModifyTimeScale(float target) {
    float timer = 0;
    const float initial = engine::Time::timeScale();
    // The first step writes the initial scale again, so the scale starts to move next frame.
    while (timer < m_slowDownTimer) {
        // From 1 to 0.2 over 0.5 seconds, the scale at 0.25 seconds is 1 - 0.8 × 0.5 = 0.6.
        ApplyTimeScale(initial + (target - initial) * std::clamp(timer / m_slowDownTimer, 0.0f, 1.0f));
        // Real time, or the ramp would slow itself down.
        timer += engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    ApplyTimeScale(target);
    // A ramp that ends forgets both handles; the other ramp, if it still runs, goes on to its end.
    m_enableRoutine = nullptr;
    m_disableRoutine = nullptr;
}

void TimeManager::StopEnableRoutine() {
    if (m_enableRoutine) StopCoroutine(m_enableRoutine);
    m_enableRoutine = nullptr;
}

void TimeManager::StopDisableRoutine() {
    if (m_disableRoutine) StopCoroutine(m_disableRoutine);
    m_disableRoutine = nullptr;
}

// The ramps stop first: one still running would overwrite the full scale on its next frame.
void TimeManager::Reset() {
    StopEnableRoutine();
    StopDisableRoutine();
    m_canUseSlowDown = false;
    ApplyTimeScale(MAX_TIME_SCALE);
}

// An authored step of 0.02 at scale 0.5 becomes 0.01 of game time, which still lasts 0.02 real
// seconds.
void TimeManager::ApplyTimeScale(float scale) {
    engine::Time::SetTimeScale(scale);
    // The authored step at scale 1; the same steps per real second when slowed.
    engine::Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep() * scale);
}
