#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/camera/CameraState.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;
class MultiChannelPerlin;
class Transform;

// A camera position the real camera can take: where a camera would be and what it would show.
// The CameraBrain on the real camera films through the live one (the highest priority among
// enabled virtual cameras on active objects; on a tie, the one enabled last).
//
// Each frame (at the brain's step, after LateUpdate) it works out its state and moves its own
// transform there:
// - follow: with a follow target, the target's position plus m_FollowOffset, reached with
//   m_Damping seconds per axis (after that time 1% of the gap is left; 0 snaps); without one it
//   stays where its transform is. m_BindingMode says in which axes the offset and the damping are:
//   WorldSpace (the default) the world's; LockToTargetWithWorldUp the target's heading (its forward
//   turned level, world up), so on a curve the camera swings round to stay behind the target;
//   LockToTarget the target's whole rotation (pitch and roll too). The frame a target-bound camera
//   uses turns after the target's with m_YawDamping seconds; with both dampings 0 the camera is
//   rigidly fixed to the target. A target looking straight up or down keeps the last heading;
// - aim: with a look-at target, turned towards it with m_RotationDamping seconds; without one it
//   keeps its transform's rotation;
// - lens: m_FieldOfView;
// - noise: a MultiChannelPerlin on the same object, if any, shakes the state (not the transform).
// The first step after it is enabled snaps to where it should be, so a camera switched on never
// drifts in from where it was left. A target at a position that is not a finite number (or so far
// that following it overflows) is not followed: the camera stays where it was, with one error,
// until the target is back. A look-at target closer than 1e-5 units gives no direction to aim.
// The state's rotation is always of unit length.
class VirtualCamera final : public Behaviour {
public:
    enum class BindingMode { WorldSpace, LockToTargetWithWorldUp, LockToTarget };

    static void Describe(TypeBuilder<VirtualCamera>& type);
    ~VirtualCamera() override;

    int priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }

    Transform* follow() const;
    void SetFollow(Transform* target);
    Transform* lookAt() const;
    void SetLookAt(Transform* target);

    BindingMode bindingMode() const { return m_BindingMode; }
    // The next step snaps to the new binding, as on enabling.
    void SetBindingMode(BindingMode mode);
    Vector3 followOffset() const { return m_FollowOffset; }
    // Refused with an error when not finite, as are the other numbers below.
    void SetFollowOffset(const Vector3& offset);
    // Seconds per axis of the binding's frame; negative counts as 0.
    Vector3 damping() const { return m_Damping; }
    void SetDamping(const Vector3& seconds);
    // Seconds for a target-bound camera's frame to turn after the target's; negative counts as 0.
    float yawDamping() const { return m_YawDamping; }
    void SetYawDamping(float seconds);
    float rotationDamping() const { return m_RotationDamping; }
    void SetRotationDamping(float seconds);
    float fieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);

    // The noise stage on this object; null when it has none.
    MultiChannelPerlin* noise() const;

    // The state the brain films, noise included, as of the last step.
    const CameraState& state() const { return m_state; }
    // Whether this is the live camera of an enabled brain.
    bool IsLiveInBrain() const;

    // Works out this frame's state; `dt` seconds since the last step. Done once per frame, by the
    // brain; a second call in the same frame does nothing.
    void UpdateCameraState(float dt);
    // The follow target's frame the offset is in, as of the last step (identity in WorldSpace).
    Quaternion bindingFrame() const { return m_frame; }

    // Enabled virtual cameras on active objects, in the order they were enabled.
    static const std::vector<VirtualCamera*>& allLive();
    // When it was last enabled (larger: later), for the tie rule.
    uint64_t enableStamp() const { return m_enableStamp; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Quaternion TargetFrame(const Transform& target) const;
    Vector3 FollowStep(const Vector3& targetPosition, const Quaternion& targetFrame, const Vector3& position,
                       bool snap, float dt);

    int m_Priority = 10;
    BindingMode m_BindingMode = BindingMode::WorldSpace;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    Vector3 m_FollowOffset{0.0f, 0.0f, -10.0f};
    Vector3 m_Damping{1.0f, 1.0f, 1.0f};
    float m_YawDamping = 0.0f;
    float m_RotationDamping = 0.5f;
    float m_FieldOfView = 60.0f;

    CameraState m_state;
    Quaternion m_frame;  // the damped binding frame
    bool m_snapNext = true;
    bool m_reportedLost = false;
    int m_lastFrame = -1;
    uint64_t m_enableStamp = 0;
    size_t m_liveIndex = SIZE_MAX;
};

}  // namespace engine
