/*
 * Moves a virtual camera towards its follow target, turns it towards its look-at target and keeps
 * the result as the state to be filmed. UpdateCameraState does one step per frame: TargetFrame
 * gives the axes, FollowStep moves within them, the aim is taken from the new position, and noise
 * goes last into the state alone. The transform and m_frame carry the damped motion from one step
 * to the next, so each step starts where the last one ended. Enabling a camera enters it in a
 * shared list with a rising stamp, which settles ties of priority.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/IndexedList.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/MultiChannelPerlin.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// After one damping time the gap is down to 1%.
constexpr float LOG_RESIDUAL = 4.605170186f;  // ln(100)

// Static inside the function, so the list exists by the first call, whatever order the statics of
// other files are set up in.
std::vector<VirtualCamera*>& Live() {
    static std::vector<VirtualCamera*> live;
    return live;
}
// Starts at 1, so a camera never enabled, whose stamp is 0, ranks below every stamp given out.
uint64_t s_nextStamp = 1;

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The checks for loaded fields answer with empty text to accept a value, or with the reason it is
// refused.
std::string FiniteVector(const Vector3& v) {
    return IsFinite(v) ? std::string() : "must be finite numbers";
}
std::string Seconds(const Vector3& v) {
    return IsFinite(v) && v.x >= 0 && v.y >= 0 && v.z >= 0 ? std::string()
                                                           : "must be finite numbers of seconds, 0 or more";
}
std::string Second(const float& v) {
    return std::isfinite(v) && v >= 0 ? std::string() : "must be a finite number of seconds, 0 or more";
}
// Serves both loading and SetFieldOfView, so the two hold to the same range. Both ends are
// excluded.
std::string FieldOfView(const float& v) {
    return std::isfinite(v) && v > 0 && v < 180 ? std::string()
                                                : "must be a field of view in degrees, above 0 and below 180";
}

bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A direction of unit scale (largest axis 1), also when its length squared would overflow; false
// for a gap under 1e-5 units, which gives no direction to aim along.
bool AimDirection(const Vector3& gap, Vector3& out) {
    // Dividing by the largest axis needs no squares: a gap of (3e30, 0, 4e30) becomes (0.75, 0,
    // 1), where 4e30 squared would not fit a float. A gap that has itself overflowed to infinity
    // is turned down.
    const float largest = std::max({std::fabs(gap.x), std::fabs(gap.y), std::fabs(gap.z)});
    if (!std::isfinite(largest) || largest < 1e-5f) return false;
    out = gap / largest;
    return true;
}

// The share of the remaining gap to cover in `dt`.
float DampFactor(float damping, float dt) {
    // No damping covers the whole gap even when no time has passed; with damping, a step of no
    // time covers nothing. This also keeps the division below away from 0.
    if (damping <= 0.0f || dt <= 0.0f) return dt <= 0.0f && damping > 0.0f ? 0.0f : 1.0f;
    // Exponential decay makes the result independent of the frame rate. With 1 second of damping,
    // a step of 0.5 covers 90% of the gap; a second one leaves 10% of that 10%, the same 1% as a
    // single step of 1 second.
    return 1.0f - std::exp(-LOG_RESIDUAL * dt / damping);
}
}  // namespace

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& type) {
    type.Base<Behaviour>();
    type.Enum<BindingMode>({{"WorldSpace", BindingMode::WorldSpace},
                            {"LockToTargetWithWorldUp", BindingMode::LockToTargetWithWorldUp},
                            {"LockToTarget", BindingMode::LockToTarget}});
    type.Field("m_BindingMode", &VirtualCamera::m_BindingMode);
    type.Field("m_Priority", &VirtualCamera::m_Priority);
    type.Field("m_Follow", &VirtualCamera::m_Follow);
    type.Field("m_LookAt", &VirtualCamera::m_LookAt);
    // Loading writes the field without its setter, so the limits are given here as checks. They
    // are stricter for damping: a negative number is refused, where the setters raise it to 0.
    type.Field("m_FollowOffset", &VirtualCamera::m_FollowOffset, &FiniteVector);
    type.Field("m_Damping", &VirtualCamera::m_Damping, &Seconds);
    type.Field("m_YawDamping", &VirtualCamera::m_YawDamping, &Second);
    type.Field("m_RotationDamping", &VirtualCamera::m_RotationDamping, &Second);
    type.Field("m_FieldOfView", &VirtualCamera::m_FieldOfView, &FieldOfView);
    type.Method("SetPriority", &VirtualCamera::SetPriority);
}

// The shared list holds plain pointers, so a camera must leave it before its memory goes.
VirtualCamera::~VirtualCamera() {
    OnDisable();
}

Transform* VirtualCamera::follow() const {
    return m_Follow.Get();
}
void VirtualCamera::SetFollow(Transform* target) {
    m_Follow = target;
}
Transform* VirtualCamera::lookAt() const {
    return m_LookAt.Get();
}
void VirtualCamera::SetLookAt(Transform* target) {
    m_LookAt = target;
}

void VirtualCamera::SetFollowOffset(const Vector3& offset) {
    if (!IsFinite(offset)) {
        Debug::LogError("VirtualCamera: the follow offset must be finite.");
        return;
    }
    m_FollowOffset = offset;
}

void VirtualCamera::SetDamping(const Vector3& seconds) {
    if (!IsFinite(seconds)) {
        Debug::LogError("VirtualCamera: the damping must be finite.");
        return;
    }
    // Raised axis by axis: (-1, 0.5, 2) is kept as (0, 0.5, 2).
    m_Damping = Vector3::Max(seconds, Vector3::zero());
}

void VirtualCamera::SetBindingMode(BindingMode mode) {
    // Setting the mode it already has must not cut short a damped motion with a snap.
    if (mode == m_BindingMode) return;
    m_BindingMode = mode;
    // m_frame still belongs to the old mode; the snap replaces it instead of turning slowly out of
    // it.
    m_snapNext = true;
}

void VirtualCamera::SetYawDamping(float seconds) {
    if (!std::isfinite(seconds)) {
        Debug::LogError("VirtualCamera: the yaw damping must be finite.");
        return;
    }
    m_YawDamping = std::max(seconds, 0.0f);
}

void VirtualCamera::SetRotationDamping(float seconds) {
    if (!std::isfinite(seconds)) {
        Debug::LogError("VirtualCamera: the rotation damping must be finite.");
        return;
    }
    m_RotationDamping = std::max(seconds, 0.0f);
}

void VirtualCamera::SetFieldOfView(float degrees) {
    if (!FieldOfView(degrees).empty()) {
        Debug::LogError(
            fmt::format("VirtualCamera: a field of view of {} degrees is refused; it must be above 0 "
                        "and below 180.",
                        degrees));
        return;
    }
    m_FieldOfView = degrees;
}

// Looked up on every call, with no pointer kept that could outlive the component.
MultiChannelPerlin* VirtualCamera::noise() const {
    return gameObject() ? gameObject()->GetComponent<MultiChannelPerlin>() : nullptr;
}

// Counts only a brain's live camera; one that is merely being blended from answers false.
bool VirtualCamera::IsLiveInBrain() const {
    for (CameraBrain* brain : CameraBrain::allLive())
        if (brain->activeVirtualCamera() == this) return true;
    return false;
}

const std::vector<VirtualCamera*>& VirtualCamera::allLive() {
    return Live();
}

void VirtualCamera::OnEnable() {
    // A fresh stamp each time, so switching a camera off and on again makes it win a tie.
    m_enableStamp = s_nextStamp++;
    m_snapNext = true;
    IndexedList::Add(Live(), this, &VirtualCamera::m_liveIndex);
}

void VirtualCamera::OnDisable() {
    IndexedList::Remove(Live(), this, &VirtualCamera::m_liveIndex);
}

// The target's frame the binding asks for: identity in world space, its heading level with world up,
// or its whole rotation.
Quaternion VirtualCamera::TargetFrame(const Transform& target) const {
    if (m_BindingMode == BindingMode::WorldSpace) return Quaternion::identity();
    const Quaternion rotation = target.rotation().normalized();
    // A rotation that does not come out finite holds the last frame, so m_frame is not spoilt for
    // later steps.
    if (!IsFinite(rotation)) return m_frame;
    if (m_BindingMode == BindingMode::LockToTarget) return rotation;
    const Vector3 forward = rotation * Vector3::forward();
    // Straight up or down has no heading: the last one holds.
    if (std::fabs(forward.x) + std::fabs(forward.z) < 1e-4f) return m_frame;
    // Dropping the height leaves the heading: a target pitched 60 degrees down, with forward (0,
    // -0.87, 0.5), gives the same frame as a level one facing +z.
    return Quaternion::LookRotation(Vector3(forward.x, 0.0f, forward.z), Vector3::up());
}

// Where the camera goes this step: the offset in the (damped) frame from the target, with the
// remaining gap closed per axis of that frame. Not finite when the target or the sum is not.
Vector3 VirtualCamera::FollowStep(const Vector3& targetPosition, const Quaternion& targetFrame,
                                  const Vector3& position, bool snap, float dt) {
    // Infinity tells the caller that the target is lost. Returning here leaves m_frame as it was.
    if (!IsFinite(targetPosition)) return Vector3::positiveInfinity();
    // In world space the frame is the identity, with nothing to damp. Otherwise the turned frame
    // is normalised again, since rounding would add up over many steps.
    if (snap || m_BindingMode == BindingMode::WorldSpace)
        m_frame = targetFrame;
    else
        m_frame = Quaternion::Slerp(m_frame, targetFrame, DampFactor(m_YawDamping, dt)).normalized();
    // With the offset (0, 0, -10) and a frame facing +x, the camera belongs at 10 units on the -x
    // side of the target.
    const Vector3 wanted = targetPosition + m_frame * m_FollowOffset;
    if (snap || !IsFinite(wanted)) return wanted;
    // The gap is turned into the frame's axes, so that each damping time acts along the target's
    // own sideways, up and forward directions, then turned back for the move. A gap of 2 along z
    // with 1 second of damping closes by 1.8 in a step of 0.5.
    const Vector3 gap = Quaternion::Inverse(m_frame) * (wanted - position);
    const Vector3 step(gap.x * DampFactor(m_Damping.x, dt), gap.y * DampFactor(m_Damping.y, dt),
                       gap.z * DampFactor(m_Damping.z, dt));
    return position + m_frame * step;
}

void VirtualCamera::UpdateCameraState(float dt) {
    const int frame = Time::frameCount();
    // A second call would advance the damping and the noise twice in one frame.
    if (frame == m_lastFrame) return;
    m_lastFrame = frame;
    // Counted as no time: damped motion holds still, while undamped motion still reaches its goal.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    Transform* self = transform();
    // Read from the transform and not from m_state, which holds the noise: shake must not feed
    // into the next step, and a move made by other code is taken up.
    Vector3 position = self->position();
    Quaternion rotation = self->rotation().normalized();
    // A transform that is not a number (set so by other code) is left behind for the last good state.
    if (!IsFinite(position)) position = m_state.position;
    if (!IsFinite(rotation)) rotation = m_state.rotation;
    // Read once and cleared, so follow and aim snap together, in this step only.
    const bool snap = m_snapNext;
    m_snapNext = false;
    bool lost = false;

    // Following comes before aiming, because the direction to the look-at target depends on where
    // the camera now stands.
    if (Transform* target = m_Follow.Get()) {
        const Vector3 next = FollowStep(target->position(), TargetFrame(*target), position, snap, dt);
        if (IsFinite(next))
            position = next;
        else
            lost = true;
    }
    if (Transform* target = m_LookAt.Get()) {
        // A target on top of the camera gives no direction: keep the current one.
        Vector3 direction;
        if (!IsFinite(target->position())) {
            lost = true;
        } else if (AimDirection(target->position() - position, direction)) {
            const Quaternion wanted = Quaternion::LookRotation(direction, Vector3::up());
            rotation = snap ? wanted : Quaternion::Slerp(rotation, wanted, DampFactor(m_RotationDamping, dt));
        }
    }
    // One error for each loss: the flag stays set while a target is lost and clears on the first
    // good step, so a later loss is reported again.
    const bool report = lost && !m_reportedLost;
    m_reportedLost = lost;
    // Said last, with nothing of this camera touched after: a log listener may do anything.
    const std::string message =
        report ? fmt::format(
                     "VirtualCamera \"{}\": its target is not at a finite position; the camera "
                     "stays where it was until it is.",
                     gameObject()->name)
               : std::string();
    // Set before the noise is added, so the object itself does not shake.
    self->SetPositionAndRotation(position, rotation);

    m_state.position = position;
    m_state.rotation = rotation;
    m_state.fieldOfView = m_FieldOfView;
    if (MultiChannelPerlin* n = noise()) n->Apply(m_state, dt);
    if (report) Debug::LogError(message);
}

}  // namespace engine
