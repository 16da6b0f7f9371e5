#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"

namespace TSGameplay {

class PatternMovement;

// Plays every PatternMovement of its object one after another, in component order, handing the
// time one overshot its end to the next, so the chain keeps exact time. With `m_pingpong` it turns
// at the last movement and again at the first, each playing twice in a row at a turn.
// `m_timeOffset` starts the chain part-way: a movement shorter than the offset is skipped.
class Pattern : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Pattern>& type);

    void PlayPattern() { PlayNext(); }
    void PlayNext();
    // Stops the playing movement where it is.
    void StopPattern();

    int GetCurrent() const { return m_current; }
    const std::vector<engine::Ref<PatternMovement>>& GetMovements() const { return m_movements; }

    // Settings, in content order.
    std::vector<engine::Ref<PatternMovement>> m_movements;  // collected when the pattern is created
    int m_current = -1;
    bool m_backWards = false;
    float m_speedMultiplier = 1.0f;
    float m_timeOffset = 0.0f;
    bool m_pingpong = false;
    bool m_playOnStart = true;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Advance();
    void Play();
    void MovementFinished(float overshoot);
    void CollectMovements();

    // A whole pass skipped every movement (all of them last 0): try again next frame rather than
    // spinning here for ever.
    bool m_retryNextFrame = false;
};

}  // namespace TSGameplay
