#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "game/StateMachine.h"

namespace engine {
class Collider;
}

// An obstacle on the track that the player can shrink out of the runner's way, but only while
// time is slowed and only once the runner has entered its range zone. The base keeps the state
// machine, the range test, the looks and the conversion of finger movement into shrink input; a
// derived class owns the shape (a blend shape, or the scale of pivots) and the collider.
//
// The range zone is a trigger volume whose ExecuteOnTrigger is bound, in content, to
// OnEnableShrinkTriggerEnter.
class Shrinkable : public engine::Behaviour {
public:
    enum class States { START, IDLE, SHRINK, COUNT };
    // The look of the obstacle.
    enum class ShrinkableState { NORMAL, IN_RANGE, ACTIVE };

    static void Describe(engine::TypeBuilder<Shrinkable>& type);
    // Content checks the derived classes share: why a value is refused, or empty text.
    static std::string CheckShrinkTime(const float& seconds);
    static std::string CheckFinite(const float& value);

    // Something entered the range zone; only the runner's layer counts.
    virtual void OnEnableShrinkTriggerEnter(engine::Collider& other);
    // Back to START: authored shape and looks, unreached.
    virtual void Reset();

    void GameplayEvents_RestartedGame();
    void GameplayEvents_GameStarted();
    void GameplayEvents_SlowDown(bool enable);

    const StateMachine& stateMachine() const { return m_stateMachine; }
    bool IsState(States state) const { return m_stateMachine.IsState(state); }
    bool shrinkTriggered() const { return m_shrinkTriggered; }

    engine::Ref<engine::Material> m_normalMat;
    engine::Ref<engine::Material> m_inRangeMat;
    engine::Ref<engine::Material> m_activeMat;
    // Pixels of pointer movement to shrink input; the sign picks the direction that grows.
    float m_inputSensitivity = 0.01f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    virtual void StartOnEnter();
    virtual void ShrinkOnEnter();
    virtual void ShrinkOnUpdate() {}
    virtual void ModifyMat(ShrinkableState state) = 0;
    virtual void ResetMat() = 0;

    // The pointer's movement since the last call, (dx + dy) × sensitivity.
    float InputDiff();
    // The authored material of a look; null when it was not set.
    engine::Material* MaterialFor(ShrinkableState state) const;

    StateMachine m_stateMachine{States::COUNT};
    bool m_shrinkTriggered = false;
    engine::Vector2 m_previousMousePos;
    engine::Vector2 m_mouseOffset;

private:
    void IdleOnEnter();
};
