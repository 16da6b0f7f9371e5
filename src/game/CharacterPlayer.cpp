/*
 * A state machine carries the runner from START through RUN to WIN, or through DEAD to LOSE. Game
 * events set START and RUN, physics callbacks set WIN and DEAD, and DEAD passes to LOSE by its own
 * clock. RUN is the state that unlocks both touch input and movement: a coroutine ramps the speed
 * while each physics step spends it along the spline. End screens open from delayed coroutines, so
 * whatever stops the object's coroutines also cancels a pending screen.
 */
#include "game/CharacterPlayer.h"

#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/base/Mathf.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "engine/time/Time.h"
#include "game/CharacteraAnimator.h"
#include "game/GameplayEvents.h"
#include "game/TimeManager.h"

using TSGameplay::TouchArea;

void CharacterPlayer::Describe(engine::TypeBuilder<CharacterPlayer>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_baseMovementSpeed", &CharacterPlayer::m_baseMovementSpeed);
    type.Field("m_accelTimer", &CharacterPlayer::m_accelTimer);
    type.Field("m_accelCurve", &CharacterPlayer::m_accelCurve);
    type.Field("m_spline", &CharacterPlayer::m_spline);
    type.Field("m_model", &CharacterPlayer::m_model);
    type.Field("m_rayVFX", &CharacterPlayer::m_rayVFX);
    type.Field("m_rigidbodies", &CharacterPlayer::m_rigidbodies);
}

void CharacterPlayer::Awake() {
    m_collider = GetComponent<engine::CapsuleCollider>();
    m_rigidbody = GetComponent<engine::Rigidbody>();
    m_characteraAnimator = GetComponent<CharacteraAnimator>();
}

void CharacterPlayer::OnEnable() {
    GameplayEvents::RestartedGame.Subscribe(BIND(this, GameplayEvents_RestartedGame));
    GameplayEvents::GameStarted.Subscribe(BIND(this, GameplayEvents_GameStarted));
    TouchArea::Input.Subscribe(BIND(this, TouchArea_Input));
}

void CharacterPlayer::OnDisable() {
    GameplayEvents::RestartedGame.Unsubscribe(BIND(this, GameplayEvents_RestartedGame));
    GameplayEvents::GameStarted.Unsubscribe(BIND(this, GameplayEvents_GameStarted));
    TouchArea::Input.Unsubscribe(BIND(this, TouchArea_Input));
}

void CharacterPlayer::Start() {
    // Authoring slips are said once; the character then does what it can without the piece.
    const std::string& name = gameObject()->name;
    if (!m_spline)
        engine::Debug::LogError("CharacterPlayer " + name + ": no track spline set; it will not move.");
    if (!m_rigidbody) engine::Debug::LogError("CharacterPlayer " + name + ": no rigid body on its object.");
    if (m_rigidbodies.empty())
        engine::Debug::LogError("CharacterPlayer " + name +
                                ": no ragdoll bodies set; a fall has no impulse.");

    // The pose is taken before Reset asks for START, since StartOnEnter writes it back to the
    // transform; taken later, the root would be sent to the default position and rotation.
    m_initialPosition = transform()->position();
    m_initialRotation = transform()->rotation();
    m_stateMachine.RegisterState(States::START, BIND(this, StartOnEnter));
    m_stateMachine.RegisterState(States::RUN, BIND(this, RunOnEnter), BIND(this, RunOnUpdate));
    m_stateMachine.RegisterState(States::DEAD, BIND(this, DeadOnEnter), BIND(this, DeadOnUpdate));
    m_stateMachine.RegisterState(States::WIN, BIND(this, WinOnEnter));
    m_stateMachine.RegisterState(States::LOSE, BIND(this, LoseOnEnter));
    Reset();
}

void CharacterPlayer::Update() {
    m_stateMachine.Update();
}

void CharacterPlayer::FixedUpdate() {
    // Movement belongs to the physics step because it moves the rigid body. Any state other than
    // RUN ends the motion here, whatever value m_movementSpeed still holds.
    if (m_stateMachine.IsState(States::RUN)) Movement();
}

void CharacterPlayer::OnCollisionEnter(const engine::Collision& collision) {
    const engine::Collider* other = collision.collider();
    // Other contacts, such as with the ground, are ignored; only the obstacle layer brings the
    // runner down.
    if (!other || other->gameObject()->layer() != engine::LayerMask::NameToLayer("Obstacle")) return;
    m_stateMachine.SetState(States::DEAD);
    // The fall cannot wait for the next frame: the body would go on pushing into the obstacle.
    Ragdoll();
}

void CharacterPlayer::OnTriggerEnter(engine::Collider& other) {
    // This trigger only grants the ability; the slow-down itself is asked for by a press in
    // TouchArea_Input.
    if (other.CompareTag("EnableShrink")) TimeManager::Instance()->EnableAbilityToSlowDown();
    if (other.CompareTag("Finish")) m_stateMachine.SetState(States::WIN);
}

void CharacterPlayer::Reset() {
    m_stateMachine.SetState(States::START);
}

void CharacterPlayer::GameplayEvents_RestartedGame() {
    Reset();
}

void CharacterPlayer::GameplayEvents_GameStarted() {
    m_stateMachine.SetState(States::RUN);
}

bool CharacterPlayer::CanUseInput() const {
    return m_stateMachine.IsState(States::RUN);
}

void CharacterPlayer::TouchArea_Input(TouchArea::PressType press) {
    // A release after the run has ended is dropped here too, so the code that leaves RUN cannot
    // count on it to end a slow-down.
    if (!CanUseInput()) return;
    engine::ParticleSystem* ray = m_rayVFX.Get();
    if (press == TouchArea::PressType::UP) {
        TimeManager::Instance()->DisableSlowDown();
        if (ray) ray->Stop();
    } else {
        // The ray shows the press even when no slow-down was granted.
        TimeManager::Instance()->EnableSlowDown();
        if (ray) ray->Play();
    }
}

void CharacterPlayer::StartOnEnter() {
    transform()->SetRotation(m_initialRotation);
    transform()->SetPosition(m_initialPosition);
    if (engine::Rigidbody* body = m_rigidbody.Get()) body->SetVelocity(engine::Vector3::zero());
    // Accelerate ramps from the current speed, so zero here makes the next run start from rest.
    m_movementSpeed = 0;
    if (CharacteraAnimator* anim = m_characteraAnimator.Get()) anim->PlayIdle();
}

void CharacterPlayer::RunOnEnter() {
    if (CharacteraAnimator* anim = m_characteraAnimator.Get()) anim->PlayRun();
    StartCoroutine(Accelerate());
}

void CharacterPlayer::RunOnUpdate() {}

engine::Routine CharacterPlayer::Accelerate() {
    const float initial = m_movementSpeed;
    const float finalSpeed = m_baseMovementSpeed;
    float timer = 0;
    // An m_accelTimer of 0 skips the loop, which avoids dividing by zero and gives full speed at
    // once.
    while (timer < m_accelTimer) {
        // With the default speed 5, time 1 s and linear curve, 0.25 s into the run gives Lerp(0,
        // 5, 0.25) = 1.25.
        m_movementSpeed =
            engine::Mathf::Lerp(initial, finalSpeed, m_accelCurve.Evaluate(timer / m_accelTimer));
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The loop ends without evaluating the curve at 1, so the exact final speed is set here, also
    // for a curve that does not end at 1.
    m_movementSpeed = finalSpeed;
}

void CharacterPlayer::DeadOnEnter() {
    // The finger may still be down at the fall, and its release will no longer pass CanUseInput,
    // so the slow-down is ended here.
    TimeManager::Instance()->DisableSlowDown();
}

void CharacterPlayer::DeadOnUpdate() {
    // The state's clock is polled because Ragdoll stops all coroutines as part of the fall, and
    // one timing this step could be lost with them. The game-over screen comes about 3 s after the
    // fall: 1 s here, then the 2 s delay of LOSE.
    if (m_stateMachine.GetStateTime() > DEAD_TO_LOSE_SECONDS) m_stateMachine.SetState(States::LOSE);
}

void CharacterPlayer::WinOnEnter() {
    // The flag is not cleared in this class, so entering WIN again neither celebrates nor opens a
    // second screen.
    if (m_levelComplete) return;
    m_levelComplete = true;
    if (CharacteraAnimator* anim = m_characteraAnimator.Get()) anim->PlayCelebration();
    StartCoroutine(OpenEndScreenAfter(WIN_SCREEN_DELAY, EndScreen::LEVEL_COMPLETE));
}

void CharacterPlayer::LoseOnEnter() {
    StartCoroutine(OpenEndScreenAfter(LOSE_SCREEN_DELAY, EndScreen::GAME_OVER));
}

engine::Routine CharacterPlayer::OpenEndScreenAfter(float seconds, EndScreen screen) {
    co_await engine::WaitForSeconds{seconds};
    OpenEndScreen(screen);
}

void CharacterPlayer::OpenEndScreen(EndScreen screen) {
    if (s_openEndScreen) {
        s_openEndScreen(screen);
        return;
    }
    engine::Debug::LogError(screen == EndScreen::LEVEL_COMPLETE
                                ? "CharacterPlayer: nothing opens the level-complete screen."
                                : "CharacterPlayer: nothing opens the game-over screen.");
}

void CharacterPlayer::Movement() {
    engine::TrackSpline* spline = m_spline.Get();
    engine::Rigidbody* body = m_rigidbody.Get();
    if (!spline || !body) return;
    const engine::Vector3 p = transform()->position();
    const float s = m_movementSpeed;
    const float h = engine::Time::fixedDeltaTime();
    // Levels keep the character at their root and the spline's frame on the world's, so the local
    // position and the spline's tangent serve as they are.
    const float t = spline->GetNearestParameter(transform()->localPosition());
    // The step is added to the character's own position, not to the nearest spline point, so a
    // sideways offset from the track is not pulled in. At speed 5 and a 0.02 s step, a tangent of
    // length 1 moves it 0.1 units.
    const engine::Vector3 target = p + spline->EvaluateTangent(t) * (s * h);
    Rotation(target);
    body->MovePosition(target);
}

void CharacterPlayer::Rotation(const engine::Vector3& target) {
    engine::Vector3 direction = target - transform()->position();
    // Dropping the height keeps the model upright where the track climbs or dips.
    direction.y = 0;
    // A zero step (speed 0) leaves the model facing the way it did.
    if (engine::Transform* model = m_model.Get()) model->SetForward(direction);
}

void CharacterPlayer::Ragdoll() {
    if (engine::ParticleSystem* ray = m_rayVFX.Get()) ray->gameObject()->SetActive(false);
    if (CharacteraAnimator* anim = m_characteraAnimator.Get()) anim->ToggleAnimator(false);
    // With the capsule out of the world the engine reports no further contact of this step to it,
    // so two obstacles met at once still give one fall and one impulse.
    if (engine::CapsuleCollider* capsule = m_collider.Get()) capsule->SetEnabled(false);
    // This ends an Accelerate still in progress, which would otherwise go on raising
    // m_movementSpeed after the fall.
    StopAllCoroutines();
    // The root goes kinematic as the bones go dynamic, so gravity and contacts now move the bones
    // and not the root.
    if (engine::Rigidbody* body = m_rigidbody.Get()) body->SetIsKinematic(true);
    for (const engine::Ref<engine::Rigidbody>& bone : m_rigidbodies) {
        engine::Rigidbody* b = bone.Get();
        if (!b) continue;
        // The bone is made solid before it is set free, as a trigger collider would let it drop
        // through the ground.
        if (engine::Collider* collider = b->GetComponent<engine::Collider>()) collider->SetIsTrigger(false);
        b->SetIsKinematic(false);
    }
    // The push comes after the loop because a kinematic body ignores forces. It goes to the first
    // bone in the list, so the scene's order decides which part is thrown, and it follows the
    // root's right axis, not the model's.
    if (!m_rigidbodies.empty())
        if (engine::Rigidbody* first = m_rigidbodies[0].Get())
            first->AddForce(transform()->right() * DEATH_IMPULSE, engine::ForceMode::Impulse);
}
