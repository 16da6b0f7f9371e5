/*
 * Saves the current time scale on waking and sets it to 0, then writes the saved value back on
 * destruction.
 */
#include "game/TimeStopper.h"

#include "engine/time/Time.h"

void TimeStopper::Awake() {
    m_timeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
}

void TimeStopper::OnDestroy() {
    engine::Time::SetTimeScale(m_timeScale);
}
