#pragma once
#include <vector>

#include "core/BaseBehaviour.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Delegate.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "game/StateMachine.h"
#include "gameplay/input/TouchArea.h"

namespace engine {
class CapsuleCollider;
class ParticleSystem;
class Rigidbody;
class TrackSpline;
class Transform;
}  // namespace engine

class CharacteraAnimator;

// The player's runner. Once the run starts it follows the track spline by itself, every physics
// step moving along the tangent of the nearest spline point at its current speed; a press of the
// touch area spends a granted slow-down and a release gives it back. It wins at the "Finish"
// trigger and falls as a ragdoll when it meets the "Obstacle" layer, and opens the end screens
// itself after their delays (scaled time).
//
// The scene authors the ragdoll's bones as kinematic bodies with trigger colliders; the fall turns
// them dynamic and solid. START puts the root back at its first pose but does not undo a fall, so
// a new run after a death or a win needs a fresh character (the stage is rebuilt).
class CharacterPlayer : public TSCore::BaseBehaviour {
public:
    enum class States { START = 0, RUN = 1, DEAD = 2, WIN = 3, LOSE = 4, COUNT = 5 };
    enum class EndScreen { LEVEL_COMPLETE, GAME_OVER };

    static void Describe(engine::TypeBuilder<CharacterPlayer>& type);

    // Opens an end screen for the character. The game's screen flow plugs in here; with nothing
    // plugged in the request is an error line and nothing opens.
    static inline engine::Delegate<void(EndScreen screen)> s_openEndScreen;

    static constexpr float DEATH_IMPULSE = 60.0f;
    static constexpr float DEAD_TO_LOSE_SECONDS = 1.0f;
    static constexpr float WIN_SCREEN_DELAY = 1.0f;
    static constexpr float LOSE_SCREEN_DELAY = 2.0f;

    void Reset();
    bool CanUseInput() const;

    const StateMachine& stateMachine() const { return m_stateMachine; }
    float movementSpeed() const { return m_movementSpeed; }
    bool levelComplete() const { return m_levelComplete; }

    // Set in the scene.
    float m_baseMovementSpeed = 5.0f;
    float m_accelTimer = 1.0f;
    engine::AnimationCurve m_accelCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<engine::TrackSpline> m_spline;
    engine::Ref<engine::Transform> m_model;
    engine::Ref<engine::ParticleSystem> m_rayVFX;
    std::vector<engine::Ref<engine::Rigidbody>> m_rigidbodies;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void GameplayEvents_RestartedGame();
    void GameplayEvents_GameStarted();
    void TouchArea_Input(TSGameplay::TouchArea::PressType press);

    void StartOnEnter();
    void RunOnEnter();
    void RunOnUpdate();
    void DeadOnEnter();
    void DeadOnUpdate();
    void WinOnEnter();
    void LoseOnEnter();

    engine::Routine Accelerate();
    engine::Routine OpenEndScreenAfter(float seconds, EndScreen screen);
    static void OpenEndScreen(EndScreen screen);

    void Movement();
    void Rotation(const engine::Vector3& target);
    void Ragdoll();

    StateMachine m_stateMachine{States::COUNT};
    float m_movementSpeed = 0;
    engine::Ref<CharacteraAnimator> m_characteraAnimator;
    engine::Ref<engine::CapsuleCollider> m_collider;
    engine::Ref<engine::Rigidbody> m_rigidbody;
    engine::Quaternion m_initialRotation = engine::Quaternion::identity();
    engine::Vector3 m_initialPosition;
    bool m_levelComplete = false;
};
