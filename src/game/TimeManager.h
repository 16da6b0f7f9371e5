#pragma once
#include "core/SceneSingleton.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"

// Slow motion, earned: a trigger on the track grants one slow-down, a press spends it and ramps
// the time scale down to m_slowDownFactor, a release ramps it back to 1. Both ramps run on real
// time over m_slowDownTimer seconds; the physics step shortens with the time scale, so the world
// keeps the same number of steps per real second. Each change is announced on
// GameplayEvents::SlowDown.
class TimeManager : public TSCore::SceneSingleton<TimeManager> {
public:
    static constexpr float MAX_TIME_SCALE = 1.0f;

    static void Describe(engine::TypeBuilder<TimeManager>& type);

    // One slow-down may be spent.
    void EnableAbilityToSlowDown();
    // Spends the granted slow-down: down ramp and SlowDown(true). Nothing without a grant or while
    // a down ramp runs.
    void EnableSlowDown();
    // Up ramp and SlowDown(false), when the time is slowed and no up ramp runs.
    void DisableSlowDown();
    // Ramps the time scale from where it is to `target` over m_slowDownTimer seconds of real time.
    engine::Routine ModifyTimeScale(float target);
    void StopEnableRoutine();
    void StopDisableRoutine();
    // Back to normal at once: no ramp, no grant, time scale 1 and the authored physics step. No
    // event.
    void Reset();

    bool canUseSlowDown() const { return m_canUseSlowDown; }
    bool isEnableRoutineRunning() const { return static_cast<bool>(m_enableRoutine); }
    bool isDisableRoutineRunning() const { return static_cast<bool>(m_disableRoutine); }

    float m_slowDownFactor = 0.2f;
    float m_slowDownTimer = 0.3f;

protected:
    void Init() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void GameplayEvents_RestartedGame();
    // The time scale and the physics step that goes with it.
    static void ApplyTimeScale(float scale);

    engine::Ref<engine::Coroutine> m_enableRoutine;
    engine::Ref<engine::Coroutine> m_disableRoutine;
    bool m_canUseSlowDown = false;
};
