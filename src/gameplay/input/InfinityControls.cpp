/*
 * Steers a rigidbody by dragging. Update reads the pointer each frame and leaves a unit direction,
 * or zero, in m_directionVec; FixedUpdate takes it from there and applies the force on the physics
 * step. The two run at different rates, so one stored direction may serve several physics steps or
 * none.
 */
#include "gameplay/input/InfinityControls.h"

#include "engine/base/Quaternion.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace TSGameplay {

void InfinityControls::Describe(engine::TypeBuilder<InfinityControls>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_speed", &InfinityControls::m_speed);
    type.Field("m_rotationLerp", &InfinityControls::m_rotationLerp);
    type.Field("m_direction", &InfinityControls::m_direction);
    type.Field("m_setLookAt", &InfinityControls::m_setLookAt);
    type.Enum<Direction>({{"NON_INVERT", Direction::NON_INVERT}, {"INVERT", Direction::INVERT}});
}

void InfinityControls::Awake() {
    m_body = GetComponent<engine::Rigidbody>();
    m_camera = engine::Camera::main();
}

void InfinityControls::Update() {
    engine::Camera* camera = m_camera.Get();
    // Covers a main camera that did not exist at Awake or has been replaced since.
    if (!camera) camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    const engine::Vector3 viewport = camera->ScreenToViewportPoint({pointer.x, pointer.y, 0});
    if (engine::Input::GetMouseButtonDown(0)) m_initialMousePress = viewport;
    if (engine::Input::GetMouseButton(0)) {
        engine::Vector3 v = viewport - m_initialMousePress;
        v.z = 0;
        // Normalizing drops the drag's length, so only its direction steers. A press at (0.5, 0.5)
        // dragged to (0.8, 0.9) gives (0.3, 0.4), then (0.6, 0.8), stored as (0.6, 0, 0.8). A
        // pointer that has not moved gives zero, which MoveInDirection ignores.
        v = v.sqrMagnitude() > 0 ? v.normalized() : engine::Vector3::zero();
        m_directionVec = {v.x, 0, v.y};
    } else {
        m_directionVec = engine::Vector3::zero();
    }
}

void InfinityControls::FixedUpdate() {
    MoveInDirection(m_directionVec);
}

void InfinityControls::MoveInDirection(const engine::Vector3& direction) {
    engine::Rigidbody* body = m_body.Get();
    if (!body || direction.sqrMagnitude() == 0) return;
    // The enum values are 1 and -1 and serve directly as the factor; other values would scale the
    // force.
    const float sign = static_cast<float>(static_cast<int>(m_direction));
    body->AddForce(direction * m_speed * sign * engine::Time::fixedDeltaTime(), engine::ForceMode::Force);
    if (!m_setLookAt) return;
    engine::Vector3 facing = direction * sign;
    facing.y = 0;
    if (facing.sqrMagnitude() == 0) return;
    engine::Transform* t = transform();
    t->SetRotation(
        engine::Quaternion::Slerp(t->rotation(), engine::Quaternion::LookRotation(facing), m_rotationLerp));
}

}  // namespace TSGameplay
