/*
 * Changes one property of a transform over time, or just lets time pass for a delay. Play and
 * PlayBackwards both go through Begin, which sets the timer, loop count and direction; while the
 * movement is active, Update calls Step, which advances the timer and has Apply write the value
 * for that phase. When no repeats remain, Step switches the movement off and hands the overshoot
 * to the callback. The static s_stepping counter is shared by all movements and tells Begin
 * whether it was called from inside a Step.
 */
#include "gameplay/motion/PatternMovement.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "gameplay/motion/Pattern.h"
#include "gameplay/motion/Spline.h"

namespace TSGameplay {

void PatternMovement::Describe(engine::TypeBuilder<PatternMovement>& type) {
    type.Base<engine::Behaviour>();
    type.Enum<TYPE>({{"DELAY", TYPE::DELAY},
                     {"ROTATION", TYPE::ROTATION},
                     {"SCALE", TYPE::SCALE},
                     {"POSITION", TYPE::POSITION},
                     {"SPLINE", TYPE::SPLINE}});
    type.Enum<DirectionVector>({{"UP", DirectionVector::UP},
                                {"DOWN", DirectionVector::DOWN},
                                {"FORWARD", DirectionVector::FORWARD},
                                {"BACKWARD", DirectionVector::BACKWARD},
                                {"LEFT", DirectionVector::LEFT},
                                {"RIGHT", DirectionVector::RIGHT}});
    type.Field("m_type", &PatternMovement::m_type);
    type.Field("m_initial", &PatternMovement::m_initial);
    type.Field("m_end", &PatternMovement::m_end);
    type.Field("m_pingpong", &PatternMovement::m_pingpong);
    type.Field("m_reversed", &PatternMovement::m_reversed);
    type.Field("m_duration", &PatternMovement::m_duration);
    type.Field("m_loops", &PatternMovement::m_loops);
    type.Field("m_curve", &PatternMovement::m_curve);
    type.Field("m_initialTime", &PatternMovement::m_initialTime);
    type.Field("m_timeOffset", &PatternMovement::m_timeOffset);
    type.Field("m_playAtStart", &PatternMovement::m_playAtStart);
    type.Field("m_spline", &PatternMovement::m_spline);
    type.Field("m_rotationDirectionVector", &PatternMovement::m_rotationDirectionVector);
    type.Field("m_orientateToSplineDirection", &PatternMovement::m_orientateToSplineDirection);
    type.Field("m_directionColour", &PatternMovement::m_directionColour);
    type.Field("m_MovementTransform", &PatternMovement::m_MovementTransform);
    type.Method("Pause", &PatternMovement::Pause);
}

void PatternMovement::Awake() {
    // The pattern drives these movements: it decides when they play, and how often.
    if (GetComponent<Pattern>() != nullptr) {
        // With no repeats the callback comes after a single pass; a negative loop count would
        // never let it come. m_reversed, m_initialTime and m_duration stay as authored.
        m_playAtStart = false;
        m_loops = 0;
        m_timeOffset = 0.0f;
        m_pingpong = false;
    }
    if (m_type == TYPE::SPLINE && !m_spline && !m_splineReported) {
        m_splineReported = true;
        engine::Debug::LogError("PatternMovement '" + gameObject()->name +
                                "': spline movement without a spline keeps its timing and moves nothing");
    }
}

void PatternMovement::Start() {
    // The authored m_timeOffset is used here; a direct Play takes its offset from the caller.
    if (m_playAtStart) Play(nullptr, m_timeOffset, 1.0f);
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier) {
    Begin(std::move(callback), timeOffset, speedMultiplier, m_reversed);
}

// Flips the authored direction rather than forcing one: a movement with m_reversed set runs from
// m_initial to m_end here.
void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier) {
    Begin(std::move(callback), timeOffset, speedMultiplier, !m_reversed);
}

// Replaces any run in progress, whose callback is then not called. The offset shifts the first
// pass only, since Step restarts repeats from m_initialTime: with m_initialTime 0.5 and an offset
// of 0.2 the first pass starts at 0.7, later ones at 0.5 plus the overshoot.
void PatternMovement::Begin(Callback callback, float timeOffset, float speedMultiplier, bool reversed) {
    m_callback = std::move(callback);
    m_speedMultiplier = speedMultiplier;
    m_active = true;
    m_internalReversed = reversed;
    m_currentLoops = m_loops;
    m_timer = m_initialTime + timeOffset;
    // s_stepping is above zero when a callback run by Step led here, so the movement sits out this
    // frame; -1 means no hold.
    m_holdFrame = s_stepping > 0 ? engine::Time::frameCount() : -1;
}

void PatternMovement::Pause() {
    m_active = false;
}

// Ends the run without calling the callback. A reset goes back to m_initial even for a reversed
// movement, whose pass begins at m_end.
void PatternMovement::Stop(bool reset) {
    m_active = false;
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset) return;
    engine::Transform* moved = Moved();
    if (moved == nullptr) return;
    switch (m_type) {
        case TYPE::ROTATION:
            moved->SetLocalEulerAngles(m_initial);
            break;
        case TYPE::SCALE:
            moved->SetLocalScale(m_initial);
            break;
        case TYPE::POSITION:
            moved->SetLocalPosition(m_initial);
            break;
        case TYPE::SPLINE:
            if (m_spline) {
                moved->SetLocalPosition(m_spline->GetPoint(0.0f));
                moved->SetLocalRotation(engine::Quaternion::identity());
            }
            break;
        case TYPE::DELAY:
            break;
    }
}

void PatternMovement::SetMovementTarget(engine::Transform* target) {
    m_MovementTransform = target;
}

void PatternMovement::ApplyOffset(const engine::Vector3& offset) {
    m_initial += offset;
    m_end += offset;
}

void PatternMovement::GrabRotationInitial() {
    if (engine::Transform* moved = Moved()) m_initial = moved->localEulerAngles();
}
void PatternMovement::GrabRotationEnd() {
    if (engine::Transform* moved = Moved()) m_end = moved->localEulerAngles();
}
void PatternMovement::GrabScaleInitial() {
    if (engine::Transform* moved = Moved()) m_initial = moved->localScale();
}
void PatternMovement::GrabScaleEnd() {
    if (engine::Transform* moved = Moved()) m_end = moved->localScale();
}

engine::Transform* PatternMovement::Moved() const {
    if (m_MovementTransform) return m_MovementTransform.Get();
    return transform();
}

void PatternMovement::Update() {
    if (!m_active || m_holdFrame == engine::Time::frameCount()) return;
    ++s_stepping;
    Step(engine::Time::deltaTime());
    --s_stepping;
}

void PatternMovement::Step(float dt) {
    // With m_duration 2 and m_initialTime 0.5 the timer runs from 0.5 to 2.5. At timer 2.25 the
    // phase wraps to 0.25, and at 2.5 it is back at 0.5.
    const float passEnd = m_duration + m_initialTime;
    if (m_timer < passEnd) {
        m_timer += dt * m_speedMultiplier;
        float phase = m_timer;
        // The pass wraps from the curve's end to its start, ending at the phase it began at.
        if (m_initialTime > 0.0f && phase > m_duration) phase -= m_duration;
        if (m_type != TYPE::DELAY) Apply(phase);
    }
    if (m_timer >= passEnd) {
        // Measured on the timer, so m_speedMultiplier is already in it: at speed 2 with m_duration
        // 1, a frame of 0.1 s takes the timer from 0.9 to 1.1 and leaves 0.1.
        const float overshoot = m_timer - passEnd;
        if (m_currentLoops != 0) {
            if (m_currentLoops > 0) --m_currentLoops;  // negative repeats for ever
            // An m_loops of 2 gives three passes. Carrying the overshoot over keeps repeats from
            // losing part of a frame each time.
            m_timer = m_initialTime + overshoot;
            if (m_pingpong) m_internalReversed = !m_internalReversed;
        } else {
            // Cleared before the callback, because the callback may play this movement again and
            // the m_active set by Begin must survive.
            m_active = false;
            if (m_callback) m_callback(overshoot);
        }
    }
}

void PatternMovement::Apply(float phase) {
    engine::Transform* moved = Moved();
    if (moved == nullptr) return;
    // A zero-length pass is over as soon as it begins.
    const float f = m_duration > 0.0f ? std::min(phase / m_duration, 1.0f) : 1.0f;
    if (m_type == TYPE::SPLINE) {
        FollowSpline(*moved, f);
        return;
    }
    // The weight is not clamped: 1.2 between 0 and 10 gives 12. Euler angles are blended number by
    // number, so 350 to 10 passes through 180 at half weight instead of taking the short way. In
    // reverse the ends swap but the curve still runs forward, so an ease-in stays an ease-in.
    const float weight = m_curve.Evaluate(f);
    const engine::Vector3 from = m_internalReversed ? m_end : m_initial;
    const engine::Vector3 to = m_internalReversed ? m_initial : m_end;
    const engine::Vector3 value = engine::Vector3::LerpUnclamped(from, to, weight);
    switch (m_type) {
        case TYPE::ROTATION:
            moved->SetLocalEulerAngles(value);
            break;
        case TYPE::SCALE:
            moved->SetLocalScale(value);
            break;
        case TYPE::POSITION:
            moved->SetLocalPosition(value);
            break;
        case TYPE::DELAY:
        case TYPE::SPLINE:
            break;
    }
}

void PatternMovement::FollowSpline(engine::Transform& moved, float f) {
    if (!m_spline) return;
    // Here reverse play reads the curve backwards, retracing the forward timing: at f 0.25 it
    // evaluates 0.75. Results outside 0 to 1 hold at the spline's ends.
    const float s = m_curve.Evaluate(m_internalReversed ? 1.0f - f : f);
    moved.SetLocalPosition(m_spline->GetPoint(s));
    if (!m_orientateToSplineDirection) return;
    // The point is a local position of the moved object, so the direction is in its parent's
    // frame; it faces that way from where it now stands.
    engine::Vector3 direction = GetSplineDirection(s);
    if (const engine::Transform* parent = moved.parent()) direction = parent->TransformVector(direction);
    // The axes are read before LookAt turns the object, so up comes from its current orientation
    // and carries over from one step to the next.
    engine::Vector3 up = moved.up();
    switch (m_rotationDirectionVector) {
        case DirectionVector::UP:
            break;
        case DirectionVector::DOWN:
            up = -moved.up();
            break;
        case DirectionVector::FORWARD:
            up = moved.forward();
            break;
        case DirectionVector::BACKWARD:
            up = -moved.forward();
            break;
        case DirectionVector::LEFT:
            up = -moved.right();
            break;
        case DirectionVector::RIGHT:
            up = moved.right();
            break;
    }
    moved.LookAt(moved.position() + direction, up);
}

engine::Vector3 PatternMovement::GetSplinePoint(float t) const {
    return m_spline ? m_spline->GetPoint(t) : engine::Vector3::zero();
}

// Counts curves, not control points.
int PatternMovement::GetSplineCount() const {
    return m_spline ? m_spline->CurveCount() : 0;
}

engine::Vector3 PatternMovement::GetSplineDirection(float t) const {
    return m_spline ? m_spline->GetVelocity(t).normalized() : engine::Vector3::zero();
}

}  // namespace TSGameplay
