#pragma once
#include "core/BaseBehaviour.h"
#include "engine/content/TypeBuilder.h"

// Freezes game time for as long as it exists: the time scale found at its creation comes back
// when it is destroyed. It sits on objects whose presence must stop the game.
class TimeStopper : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<TimeStopper>& type) { type.Base<engine::Behaviour>(); }

    float m_timeScale = 1.0f;

protected:
    void Awake() override;
    void OnDestroy() override;
};
