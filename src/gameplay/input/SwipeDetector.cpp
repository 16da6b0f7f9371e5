/*
 * Turns a press and release of the primary pointer into at most one swipe call. Update notes
 * position and time at the press, and at the release hands the difference to Classify, which
 * filters by speed and length before it picks a direction.
 */
#include "gameplay/input/SwipeDetector.h"

#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace TSGameplay {

void SwipeDetector::Describe(engine::TypeBuilder<SwipeDetector>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_maxAngleDiff", &SwipeDetector::m_maxAngleDiff);
    type.Field("m_minDist", &SwipeDetector::m_minDist);
    type.Field("m_minSpeed", &SwipeDetector::m_minSpeed);
    type.Field("m_onSwipeUp", &SwipeDetector::m_onSwipeUp);
    type.Field("m_onSwipeDown", &SwipeDetector::m_onSwipeDown);
    type.Field("m_onSwipeLeft", &SwipeDetector::m_onSwipeLeft);
    type.Field("m_onSwipeRight", &SwipeDetector::m_onSwipeRight);
}

void SwipeDetector::Update() {
    if (engine::Input::GetMouseButtonDown(0)) {
        m_startPos = engine::Input::mousePosition();
        m_mouseDownTime = engine::Time::time();
    }
    if (engine::Input::GetMouseButtonUp(0))
        Classify(engine::Input::mousePosition() - m_startPos, engine::Time::time() - m_mouseDownTime);
}

void SwipeDetector::Classify(engine::Vector2 stroke, float seconds) {
    const float length = stroke.magnitude();
    // A stroke within one frame has no measurable duration: it counts as fast.
    const bool fast = seconds <= 0 ? length > 0 : length / seconds > m_minSpeed;
    // The length must exceed m_minDist, which with a limit of 0 or more also keeps the division
    // below from a zero length.
    if (!fast || !(length > m_minDist)) return;
    const engine::Vector2 d = stroke / length;
    // The angle is unsigned, 0 to 180 degrees, so 180 minus it is the angle from the right. A
    // stroke of (300, 100) lies about 161.6 from the left and 18.4 from the right: a right swipe.
    // Left and right are tested first and win where a limit above 45 makes sectors overlap.
    const float fromLeft = engine::Vector2::Angle(d, {-1, 0});
    if (fromLeft < m_maxAngleDiff) {
        m_onSwipeLeft.Invoke();
    } else if (180 - fromLeft < m_maxAngleDiff) {
        m_onSwipeRight.Invoke();
    } else {
        const float fromUp = engine::Vector2::Angle(d, {0, 1});
        if (fromUp < m_maxAngleDiff)
            m_onSwipeUp.Invoke();
        else if (180 - fromUp < m_maxAngleDiff)
            m_onSwipeDown.Invoke();
    }
}

}  // namespace TSGameplay
