#pragma once
#include "core/BaseBehaviour.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"

namespace engine {
class Camera;
class Rigidbody;
}  // namespace engine

namespace TSGameplay {

// Drag to steer: while the primary pointer is held, the body is pushed along the drag from where
// the press began (in the main camera's viewport, mapped onto the ground plane) and may turn to
// face it.
class InfinityControls : public TSCore::BaseBehaviour {
public:
    enum class Direction { NON_INVERT = 1, INVERT = -1 };

    static void Describe(engine::TypeBuilder<InfinityControls>& type);

    engine::Vector3 GetMoveDirecrtion() const { return m_directionVec; }
    float GetSpeed() const { return m_speed; }

    float m_speed = 10;
    float m_rotationLerp = 0.5f;
    Direction m_direction = Direction::NON_INVERT;
    bool m_setLookAt = false;

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void MoveInDirection(const engine::Vector3& direction);

    engine::Ref<engine::Rigidbody> m_body;
    engine::Ref<engine::Camera> m_camera;
    engine::Vector3 m_initialMousePress;
    engine::Vector3 m_directionVec;
};

}  // namespace TSGameplay
