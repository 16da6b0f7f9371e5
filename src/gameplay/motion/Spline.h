#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"

namespace TSGameplay {

// A piecewise cubic Bezier curve in its object's local space: point 3k is the joint between
// segments k - 1 and k, points 3k + 1 and 3k + 2 are the handles of segment k. Each joint has a mode
// that keeps the handles on either side of it aligned or mirrored. A loop's last joint is its first.
//
// With distributed evaluation the parameter is spread over the segments by their length, so equal
// steps of t cover roughly equal distances. In world-space mode GetPoint and GetVelocity answer in
// world space and SetControlPoint takes world points; the points are always stored locally.
//
// GetVelocity is the derivative of the curve at the same place GetPoint(t) answers, in the same
// frame, as a direction: its length carries no meaning beyond that.
//
// Not the runner's track spline (engine::TrackSpline); this one is authored by level designers.
class Spline : public engine::Behaviour {
public:
    enum class BezierControlPointMode : int { Free = 0, Aligned = 1, Mirrored = 2 };

    static void Describe(engine::TypeBuilder<Spline>& type);

    // Four points along x from 1 to 4, both joints free.
    void Reset();
    // Reset when there are no points.
    void InitSpline();

    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    int CurveCount() const { return m_points.empty() ? 0 : (ControlPointCount() - 1) / 3; }

    // An index out of range gives zero and an error.
    engine::Vector3 GetControlPoint(int index) const;
    // Moves the point (a world point in world-space mode); moving a joint drags its handles with
    // it. The joint's mode then fixes the opposite handle. An index out of range changes nothing.
    void SetControlPoint(int index, const engine::Vector3& point);
    // Both address the joint (index + 1) / 3.
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);

    bool Loop() const { return m_loop; }
    // Turning it on closes the curve onto its first joint and gives the last joint the first's mode.
    void SetLoop(bool loop);
    const std::vector<engine::Vector3>& Points() const { return m_points; }
    // The joints' modes are fitted to the new count: new joints are free.
    void SetPoints(std::vector<engine::Vector3> points);
    bool IsInWorldSpace() const { return m_isInWorldSpace; }
    void SetInWorldSpace(bool world) { m_isInWorldSpace = world; }
    bool DistributedEvaluation() const { return m_distributedEvaluation; }
    void SetDistributedEvaluation(bool distributed) { m_distributedEvaluation = distributed; }

    // t in 0..1 (clamped); t >= 1 is the last point.
    engine::Vector3 GetPoint(float t);
    engine::Vector3 GetVelocity(float t);
    // Length of the undistributed local curve between two parameters (either order, clamped to
    // 0..1), summed over straight steps of AccuracyToStepSize(accuracy) of the range.
    float GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy = 50.0f) const;
    // The sampled point nearest to `worldPos`, sampled at steps of AccuracyToStepSize(accuracy)
    // below t = 1, in the frame GetPoint answers in; its parameter goes to `normalizedT` (-1 and
    // the zero vector when nothing was sampled).
    engine::Vector3 FindClosestPoint(const engine::Vector3& worldPos, float& normalizedT,
                                     float accuracy = 100.0f);
    // Splits the segment that ends at joint `point` in two, with a new joint at the middle of its
    // two ends. Nothing for joint 0 or a joint past the end.
    void AddPointAtIndex(int point);
    // 1 / accuracy within 0.001..0.2; 0.2 for no accuracy (zero, negative or not a number).
    static float AccuracyToStepSize(float accuracy);

    // Each segment's share of the whole length: computed when the component wakes, and again
    // whenever a distributed evaluation finds the points changed since.
    const std::vector<float>& SegmentDistribution() const { return m_segmentDistribution; }

    static engine::Vector3 GetPoint(const engine::Vector3& p0, const engine::Vector3& p1,
                                    const engine::Vector3& p2, float t);
    static engine::Vector3 GetFirstDerivative(const engine::Vector3& p0, const engine::Vector3& p1,
                                              const engine::Vector3& p2, float t);
    static engine::Vector3 GetPoint(const engine::Vector3& p0, const engine::Vector3& p1,
                                    const engine::Vector3& p2, const engine::Vector3& p3, float t);
    static engine::Vector3 GetFirstDerivative(const engine::Vector3& p0, const engine::Vector3& p1,
                                              const engine::Vector3& p2, const engine::Vector3& p3, float t);

    // Editor drawing settings.
    bool ShowDirection() const { return m_showDirection; }
    engine::Color GetDirectionColour() const { return m_directionColour; }
    float GetDirectionScale() const { return m_directionScale; }
    int GetDirectionStepSize() const { return m_stepsPerCurve; }
    bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }

    // Settings, in content order.
    std::vector<engine::Vector3> m_points;
    std::vector<BezierControlPointMode> m_modes;
    bool m_loop = false;
    bool m_distributedEvaluation = false;
    bool m_isInWorldSpace = false;
    bool m_showDirection = false;
    engine::Color m_directionColour = engine::Color::green();
    int m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;
    bool m_renderWhenNotSelected = false;

protected:
    void Awake() override;

private:
    struct Location {
        int first;  // index of the segment's first point
        float t;    // parameter within the segment
    };
    Location Locate(float t, bool distributed);
    engine::Vector3 GetPointInternal(float t, bool distributed);
    engine::Vector3 LocalPoint(float t) const;
    void SetControlPointLocal(int index, const engine::Vector3& point);
    void EnforceMode(int index);
    void FitModes();
    void ComputeDistribution();
    bool ValidIndex(int index, const char* operation) const;

    std::vector<float> m_segmentDistribution;
    // The points the shares were computed for; the fields are open to content and code alike, so a
    // change is found by comparing.
    std::vector<engine::Vector3> m_distributionPoints;
};

}  // namespace TSGameplay
