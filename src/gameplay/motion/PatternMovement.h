#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Color.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"
#include "gameplay/motion/Spline.h"

namespace engine {
class Transform;
}

namespace TSGameplay {

// Authored, time-driven motion of one property of an object (local rotation, scale or position)
// from `m_initial` to `m_end` over `m_duration` seconds of scaled time, shaped by `m_curve`, with a
// start phase, repeats, ping-pong and reverse play. A Pattern on the same object chains all its
// movements and drives them itself.
//
// Each pass runs from phase `m_initialTime` for `m_duration` seconds; with a phase past 0 the pass
// wraps from the end of the curve to its start and ends at the phase it began at. When the last
// pass is over the callback gets the time the frame overshot its end, so a chain keeps exact time.
//
// Along a spline (type SPLINE) the curve yields the spline's parameter and the object's local
// position is the spline's point there; with `m_orientateToSplineDirection` it also turns to face
// along the spline at its own position. Without a spline it keeps its timing and moves nothing.
class PatternMovement : public engine::Behaviour {
public:
    enum class TYPE : int { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
    // The up direction when turning along a spline, from the object's own axes.
    enum class DirectionVector : int { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };
    // Receives the overshoot of the last pass, in seconds.
    using Callback = engine::Delegate<void(float leftover)>;

    static void Describe(engine::TypeBuilder<PatternMovement>& type);

    void Play(Callback callback = nullptr, float timeOffset = 0.0f, float speedMultiplier = 1.0f);
    void PlayBackwards(Callback callback = nullptr, float timeOffset = 0.0f, float speedMultiplier = 1.0f);
    // Keeps the timer; the next Play starts over all the same.
    void Pause();
    // With `reset` the moved object returns to `m_initial`, or to the spline's start unturned (a delay
    // changes nothing).
    void Stop(bool reset = true);

    // Null: the movement's own object.
    void SetMovementTarget(engine::Transform* target);
    void SetLoops(int loops) { m_loops = loops; }
    // Shifts both ends.
    void ApplyOffset(const engine::Vector3& offset);
    void SetPositionInitial(const engine::Vector3& position) { m_initial = position; }
    void SetPositionEnd(const engine::Vector3& position) { m_end = position; }
    // Authoring helpers: copy the moved object's current local rotation (as Euler angles) or scale.
    void GrabRotationInitial();
    void GrabRotationEnd();
    void GrabScaleInitial();
    void GrabScaleEnd();

    TYPE GetType() const { return m_type; }
    int GetLoops() const { return m_loops; }
    float GetDuration() const { return m_duration; }
    engine::Vector3 GetInitial() const { return m_initial; }
    engine::Vector3 GetEnd() const { return m_end; }
    bool GetPlayAtStart() const { return m_playAtStart; }
    bool GetOrientateToSplineDirection() const { return m_orientateToSplineDirection; }
    DirectionVector GetRotationDirectionVector() const { return m_rotationDirectionVector; }
    // The spline's point, its curve count and its unit direction; zero without a spline.
    engine::Vector3 GetSplinePoint(float t) const;
    int GetSplineCount() const;
    engine::Vector3 GetSplineDirection(float t) const;
    // The object this movement moves: the target set, else its own.
    engine::Transform* MovedTransform() const { return Moved(); }
    bool IsActive() const { return m_active; }
    float GetTimer() const { return m_timer; }

    // Settings, in content order.
    TYPE m_type = TYPE::DELAY;
    engine::Vector3 m_initial;
    engine::Vector3 m_end{1.0f, 1.0f, 1.0f};
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 1.0f;
    int m_loops = 0;  // extra passes after the first; negative: without end
    engine::AnimationCurve m_curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float m_initialTime = 0.0f;
    float m_timeOffset = 0.0f;
    bool m_playAtStart = false;
    engine::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = DirectionVector::UP;
    bool m_orientateToSplineDirection = false;
    engine::Color m_directionColour = engine::Color::green();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Begin(Callback callback, float timeOffset, float speedMultiplier, bool reversed);
    void Step(float dt);
    void Apply(float phase);
    void FollowSpline(engine::Transform& moved, float f);
    engine::Transform* Moved() const;

    float m_timer = 0.0f;
    bool m_active = false;
    bool m_internalReversed = false;
    int m_currentLoops = 0;
    Callback m_callback;
    float m_speedMultiplier = 1.0f;
    engine::Ref<engine::Transform> m_MovementTransform;
    // A movement started from another movement's last step (a chain) waits for the next frame, so
    // the overshoot it was handed is not counted twice when its own update comes later this frame.
    int m_holdFrame = -1;
    bool m_splineReported = false;

    static inline int s_stepping = 0;
};

}  // namespace TSGameplay
