/*
 * Chains an object's movements through callbacks. PlayNext moves the index and Play starts a
 * movement with MovementFinished as its callback, which stores the overshoot in m_timeOffset and
 * calls PlayNext again. m_timeOffset therefore serves as both the initial offset and the time
 * carried between movements. Update acts only after a pass that could start nothing.
 */
#include "gameplay/motion/Pattern.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "gameplay/motion/PatternMovement.h"

namespace TSGameplay {

void Pattern::Describe(engine::TypeBuilder<Pattern>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_current", &Pattern::m_current);
    type.Field("m_backWards", &Pattern::m_backWards);
    type.Field("m_speedMultiplier", &Pattern::m_speedMultiplier);
    type.Field("m_timeOffset", &Pattern::m_timeOffset);
    type.Field("m_pingpong", &Pattern::m_pingpong);
    type.Field("m_playOnStart", &Pattern::m_playOnStart);
    type.Method("PlayPattern", &Pattern::PlayPattern);
    type.Method("PlayNext", &Pattern::PlayNext);
    type.Method("StopPattern", &Pattern::StopPattern);
}

void Pattern::Awake() {
    CollectMovements();
}

void Pattern::Start() {
    // Movements added in code after the pattern woke are picked up here.
    if (m_movements.empty()) CollectMovements();
    if (m_playOnStart) PlayNext();
}

void Pattern::Update() {
    if (!m_retryNextFrame) return;
    m_retryNextFrame = false;
    PlayNext();
}

void Pattern::CollectMovements() {
    m_movements.clear();
    std::vector<PatternMovement*> found;
    gameObject()->GetComponents(found);
    for (PatternMovement* movement : found) m_movements.emplace_back(movement);
}

void Pattern::PlayNext() {
    m_retryNextFrame = false;
    Advance();
    Play();
}

void Pattern::Advance() {
    // The default index of -1 makes the first step land on 0. With three movements and ping-pong
    // the order is 0, 1, 2, 2, 1, 0, 0, 1. Stepping below 0 turns the pattern forwards even when
    // ping-pong is off.
    m_current += m_backWards ? -1 : 1;
    const int count = static_cast<int>(m_movements.size());
    if (m_current < 0) {
        m_current = 0;
        m_backWards = false;
    } else if (m_current >= count) {
        if (m_pingpong) {
            m_backWards = true;
            m_current = count - 1;
        } else {
            m_current = 0;
        }
    }
}

void Pattern::Play() {
    const size_t count = m_movements.size();
    if (count == 0) return;
    // Each skip moves one place on; after a whole pass that started nothing, wait for a frame.
    for (size_t skipped = 0; skipped <= count; ++skipped) {
        PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get();
        const float duration = movement != nullptr ? movement->GetDuration() : 0.0f;
        // A negative offset starts this same movement that far before its end (raised by whole
        // durations at once, so a large one costs no more than a small one).
        if (m_timeOffset < 0.0f && duration > 0.0f) {
            // For an offset of -5 and a duration of 2, ceil(2.5) = 3 durations are added, giving
            // 1. The check after it catches a rounding error that would leave the sum just below
            // zero.
            m_timeOffset += duration * std::ceil(-m_timeOffset / duration);
            if (m_timeOffset < 0.0f) m_timeOffset = 0.0f;
        }
        if (movement != nullptr && m_timeOffset >= 0.0f && m_timeOffset < duration) {
            PatternMovement::Callback next = BIND(this, MovementFinished);
            if (m_backWards)
                movement->PlayBackwards(next, m_timeOffset, m_speedMultiplier);
            else
                movement->Play(next, m_timeOffset, m_speedMultiplier);
            return;
        }
        // An offset of 5 over durations 2, 2 and 3 shrinks to 3, then 1, and the third movement
        // starts at 1. A destroyed movement counts as lasting 0 and is stepped over.
        if (m_timeOffset >= duration) m_timeOffset -= duration;
        // The last try leaves the index alone, because next frame's PlayNext advances before it
        // plays.
        if (skipped < count) Advance();
    }
    m_retryNextFrame = true;
}

void Pattern::MovementFinished(float overshoot) {
    m_timeOffset = overshoot;
    PlayNext();
}

void Pattern::StopPattern() {
    // Without this, a pending retry would start the pattern again next frame. The index is kept,
    // so a later PlayNext moves on from the stopped movement instead of resuming it.
    m_retryNextFrame = false;
    if (m_current < 0 || m_current >= static_cast<int>(m_movements.size())) return;
    if (PatternMovement* movement = m_movements[static_cast<size_t>(m_current)].Get()) movement->Stop(false);
}

}  // namespace TSGameplay
