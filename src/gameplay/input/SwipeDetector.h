#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/Vector2.h"
#include "engine/content/PersistentCalls.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// Classifies each completed stroke of the primary pointer into one of four directions, when it was
// long and fast enough. Screen y grows upwards.
class SwipeDetector : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<SwipeDetector>& type);

    float m_maxAngleDiff = 45;  // degrees either side of a direction
    float m_minDist = 60;       // screen pixels
    float m_minSpeed = 1500;    // screen pixels per second of game time
    engine::PersistentCalls<> m_onSwipeUp;
    engine::PersistentCalls<> m_onSwipeDown;
    engine::PersistentCalls<> m_onSwipeLeft;
    engine::PersistentCalls<> m_onSwipeRight;

protected:
    void Update() override;

private:
    void Classify(engine::Vector2 stroke, float seconds);

    engine::Vector2 m_startPos;
    float m_mouseDownTime = 0;
};

}  // namespace TSGameplay
