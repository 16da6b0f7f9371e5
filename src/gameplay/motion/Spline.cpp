/*
 * Evaluates a chain of cubic Bezier curves stored as one list of control points, where
 * neighbouring curves share a joint and the two points between joints are handles. Edits go
 * through EnforceMode, which lines up the handles around a joint as its mode asks. Point and
 * velocity queries go through Locate, which turns a parameter over the whole spline into a curve
 * and a parameter on it. With distributed evaluation it weights curves by length, using shares
 * cached with a copy of the points they came from, so an edit triggers a recompute at the next
 * query.
 */
#include "gameplay/motion/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace TSGameplay {

using engine::Vector3;

namespace {
float Clamp01(float t) {
    // Not a number counts as 0, so it never reaches an index.
    if (!(t > 0.0f)) return 0.0f;
    return t < 1.0f ? t : 1.0f;
}
}  // namespace

void Spline::Describe(engine::TypeBuilder<Spline>& type) {
    type.Base<engine::Behaviour>();
    type.Enum<BezierControlPointMode>({{"Free", BezierControlPointMode::Free},
                                       {"Aligned", BezierControlPointMode::Aligned},
                                       {"Mirrored", BezierControlPointMode::Mirrored}});
    type.Field("m_points", &Spline::m_points);
    type.Field("m_modes", &Spline::m_modes);
    type.Field("m_loop", &Spline::m_loop);
    type.Field("m_distributedEvaluation", &Spline::m_distributedEvaluation);
    type.Field("m_isInWorldSpace", &Spline::m_isInWorldSpace);
    type.Field("m_showDirection", &Spline::m_showDirection);
    type.Field("m_directionColour", &Spline::m_directionColour);
    type.Field("m_stepsPerCurve", &Spline::m_stepsPerCurve);
    type.Field("m_directionScale", &Spline::m_directionScale);
    type.Field("m_renderWhenNotSelected", &Spline::m_renderWhenNotSelected);
    type.Method("Reset", &Spline::Reset);
    type.Method("InitSpline", &Spline::InitSpline);
}

void Spline::Awake() {
    // Points come first, because the number of joints, and so of modes, follows from them: 4
    // points make one curve with 2 joints, 7 make two with 3.
    InitSpline();
    const size_t joints = static_cast<size_t>(CurveCount()) + 1;
    if (m_modes.size() != joints) {
        engine::Debug::LogError("Spline '" + gameObject()->name + "': " + std::to_string(m_modes.size()) +
                                " modes for " + std::to_string(joints) +
                                " joints; the missing ones are free");
        FitModes();
    }
    ComputeDistribution();
}

void Spline::Reset() {
    m_points = {Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0), Vector3(4, 0, 0)};
    m_modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

void Spline::InitSpline() {
    if (m_points.empty()) Reset();
}

void Spline::FitModes() {
    const size_t joints = static_cast<size_t>(CurveCount()) + 1;
    m_modes.resize(joints, BezierControlPointMode::Free);
}

bool Spline::ValidIndex(int index, const char* operation) const {
    if (index >= 0 && index < ControlPointCount()) return true;
    engine::Debug::LogError(std::string("Spline.") + operation + ": no control point " +
                            std::to_string(index) + " among " + std::to_string(ControlPointCount()));
    return false;
}

Vector3 Spline::GetControlPoint(int index) const {
    if (!ValidIndex(index, "GetControlPoint")) return Vector3::zero();
    return m_points[static_cast<size_t>(index)];
}

void Spline::SetControlPoint(int index, const Vector3& point) {
    if (!ValidIndex(index, "SetControlPoint")) return;
    SetControlPointLocal(index, m_isInWorldSpace ? transform()->InverseTransformPoint(point) : point);
}

// Takes the point in the spline's own frame. Moving a joint carries its handles along by the same
// delta. In a loop the first and last points are one joint: with 7 points, moving point 0 also
// moves handles 1 and 5 and puts point 6 on the same spot. EnforceMode runs last because it needs
// the final positions.
void Spline::SetControlPointLocal(int index, const Vector3& point) {
    const int count = ControlPointCount();
    auto at = [this](int i) -> Vector3& { return m_points[static_cast<size_t>(i)]; };
    if (index % 3 == 0) {
        const Vector3 delta = point - at(index);
        if (m_loop && count >= 4) {
            if (index == 0) {
                at(1) += delta;
                at(count - 2) += delta;
                at(count - 1) = point;
            } else if (index == count - 1) {
                at(0) = point;
                at(1) += delta;
                at(index - 1) += delta;
            } else {
                at(index - 1) += delta;
                at(index + 1) += delta;
            }
        } else {
            if (index > 0) at(index - 1) += delta;
            if (index + 1 < count) at(index + 1) += delta;
        }
    }
    at(index) = point;
    EnforceMode(index);
}

Spline::BezierControlPointMode Spline::GetControlPointMode(int index) const {
    // A joint and the handles on both its sides share one mode: indices 2, 3 and 4 all give joint
    // 1.
    const int joint = (index + 1) / 3;
    if (index < 0 || joint >= static_cast<int>(m_modes.size())) {
        engine::Debug::LogError("Spline.GetControlPointMode: no joint for control point " +
                                std::to_string(index));
        return BezierControlPointMode::Free;
    }
    return m_modes[static_cast<size_t>(joint)];
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    const int joint = (index + 1) / 3;
    const int last = static_cast<int>(m_modes.size()) - 1;
    if (index < 0 || index >= ControlPointCount() || joint > last) {
        engine::Debug::LogError("Spline.SetControlPointMode: no joint for control point " +
                                std::to_string(index));
        return;
    }
    m_modes[static_cast<size_t>(joint)] = mode;
    // The two ends of a loop are one joint, so their modes must match; otherwise the result would
    // depend on which end was edited.
    if (m_loop) {
        if (joint == 0)
            m_modes[static_cast<size_t>(last)] = mode;
        else if (joint == last)
            m_modes[0] = mode;
    }
    EnforceMode(index);
}

// Keeps the handle on the side of index and moves the opposite one; for the joint itself the
// handle before it is kept. The ends of an open spline have one handle each, so there is nothing
// to line up.
void Spline::EnforceMode(int index) {
    const int joint = (index + 1) / 3;
    const int joints = static_cast<int>(m_modes.size());
    const int count = ControlPointCount();
    if (joint >= joints || count < 4) return;
    const BezierControlPointMode mode = m_modes[static_cast<size_t>(joint)];
    if (mode == BezierControlPointMode::Free || (!m_loop && (joint == 0 || joint == joints - 1))) return;
    const int middle = joint * 3;
    if (middle >= count) return;
    int fixed = 0;
    int enforced = 0;
    // Across the seam of a loop the neighbours wrap round, skipping the duplicate end point: with
    // 7 points, points 0 and 6 both have handles 5 and 1.
    if (index <= middle) {
        fixed = middle - 1 < 0 ? count - 2 : middle - 1;
        enforced = middle + 1 >= count ? 1 : middle + 1;
    } else {
        fixed = middle + 1 >= count ? 1 : middle + 1;
        enforced = middle - 1 < 0 ? count - 2 : middle - 1;
    }
    const Vector3 centre = m_points[static_cast<size_t>(middle)];
    // With the centre at 3 and the fixed handle at 2 on one axis, Mirrored puts the other handle
    // at 4. Aligned keeps that handle's own distance, so one that was 2 away goes to 5.
    Vector3 tangent = centre - m_points[static_cast<size_t>(fixed)];
    if (mode == BezierControlPointMode::Aligned)
        tangent = tangent.normalized() * Vector3::Distance(centre, m_points[static_cast<size_t>(enforced)]);
    m_points[static_cast<size_t>(enforced)] = centre + tangent;
}

void Spline::SetLoop(bool loop) {
    m_loop = loop;
    if (!loop || m_points.empty() || m_modes.empty()) return;
    m_modes.back() = m_modes.front();
    // Point 0 is stored locally already; converting it again in world-space mode would move it.
    SetControlPointLocal(0, m_points[0]);
}

void Spline::SetPoints(std::vector<Vector3> points) {
    m_points = std::move(points);
    FitModes();
}

// Needs at least one curve; the callers deal with a spline of none first. With shares 0.75 and
// 0.25, t 0.875 is halfway through the second share: mapped is (1 + 0.5) / 2 = 0.75, which over
// two curves becomes 1.5, so segment 1 at 0.5. Shares even out the pace between curves only;
// within a curve it still varies with the handles.
Spline::Location Spline::Locate(float t, bool distributed) {
    const int curves = CurveCount();
    if (t >= 1.0f) return {3 * (curves - 1), 1.0f};
    float mapped = t;
    if (distributed) {
        // Compared byte by byte, so a coordinate that is not a number still matches its copy
        // instead of forcing a recompute on each query. The size test comes first to keep memcmp
        // within both arrays.
        if (m_distributionPoints.size() != m_points.size() ||
            (!m_points.empty() && std::memcmp(m_distributionPoints.data(), m_points.data(),
                                              m_points.size() * sizeof(Vector3)) != 0))
            ComputeDistribution();
        // Walk to the segment whose share holds t; a segment of no length is walked past.
        const float n = static_cast<float>(curves);
        int i = 0;
        float before = 0.0f;
        // The last segment is never walked past, so shares that add up to slightly less than 1
        // still give a valid index.
        while (i < curves - 1 && before + m_segmentDistribution[static_cast<size_t>(i)] <= t) {
            before += m_segmentDistribution[static_cast<size_t>(i)];
            ++i;
        }
        const float share = m_segmentDistribution[static_cast<size_t>(i)];
        const float within = share > 0.0f ? (t - before) / share : 0.0f;
        mapped = (static_cast<float>(i) + within) / n;
    }
    mapped = Clamp01(mapped) * static_cast<float>(curves);
    const int segment = std::min(static_cast<int>(mapped), curves - 1);
    return {3 * segment, mapped - static_cast<float>(segment)};
}

Vector3 Spline::GetPointInternal(float t, bool distributed) {
    if (CurveCount() == 0) return m_points.empty() ? Vector3::zero() : m_points[0];
    const Location at = Locate(t, distributed);
    const size_t i = static_cast<size_t>(at.first);
    return GetPoint(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], at.t);
}

// Changes nothing in spite of the const_cast, because Locate touches the cache only when
// distributed. That also keeps the length measurement from reading shares that are still being
// computed.
Vector3 Spline::LocalPoint(float t) const {
    // The undistributed curve only: lengths are what the shares are made of.
    return const_cast<Spline*>(this)->GetPointInternal(t, false);
}

Vector3 Spline::GetPoint(float t) {
    const Vector3 local = GetPointInternal(t, m_distributedEvaluation);
    return m_isInWorldSpace ? transform()->TransformPoint(local) : local;
}

// The derivative is by the curve's own parameter, not by t over the whole spline, so its length is
// not the rate at which GetPoint moves with t.
Vector3 Spline::GetVelocity(float t) {
    if (CurveCount() == 0) return Vector3::zero();
    // Located as GetPoint locates t, so a caller facing along it faces along the curve where it
    // stands.
    const Location at = Locate(t, m_distributedEvaluation);
    const size_t i = static_cast<size_t>(at.first);
    const Vector3 local =
        GetFirstDerivative(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], at.t);
    return m_isInWorldSpace ? transform()->TransformVector(local) : local;
}

// Accuracy is roughly a number of steps: 100 gives 0.01. Anything up to 5, or not a number, gives
// 0.2, and anything above 1000 stops at 0.001.
float Spline::AccuracyToStepSize(float accuracy) {
    if (!(accuracy > 0.0f)) return 0.2f;
    return std::clamp(1.0f / accuracy, 0.001f, 0.2f);
}

// Sums straight chords between samples, so it comes out at or below the true length, rounding
// aside. The ends may come in either order. The step is a fraction of the range, so accuracy 100
// uses about 100 chords however short the range is. The length is in local units.
float Spline::GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const {
    const float step = AccuracyToStepSize(accuracy);
    const float start = std::max(std::min(startNormalizedT, endNormalizedT), 0.0f);
    const float end = std::min(std::max(startNormalizedT, endNormalizedT), 1.0f);
    if (!(start < end)) return 0.0f;
    const float range = end - start;
    float length = 0.0f;
    Vector3 previous = LocalPoint(start);
    // Each sample is counted from the start, so no rounding piles up over the steps.
    for (int k = 1;; ++k) {
        const float t = start + range * step * static_cast<float>(k);
        if (!(t < end)) break;
        const Vector3 point = LocalPoint(t);
        length += Vector3::Distance(previous, point);
        previous = point;
    }
    return length + Vector3::Distance(previous, LocalPoint(end));
}

void Spline::ComputeDistribution() {
    // Recorded even when equal shares are kept below, so a spline of no length is not measured
    // again on each query.
    m_distributionPoints = m_points;
    const int curves = CurveCount();
    m_segmentDistribution.assign(static_cast<size_t>(curves),
                                 curves > 0 ? 1.0f / static_cast<float>(curves) : 0.0f);
    const float total = GetLengthApproximately(0.0f, 1.0f, 100.0f);
    // A curve of no length (or an overflowing one) has no shares to go by: equal shares. "No
    // length" allows for the rounding of points evaluated far from the origin.
    float extent = 0.0f;
    for (const Vector3& p : m_points)
        extent = std::max({extent, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    if (!(total > 1e-5f * extent) || !std::isfinite(total)) return;
    const float n = static_cast<float>(curves);
    // Two curves of lengths 3 and 1 get shares of about 0.75 and 0.25.
    for (int i = 0; i < curves; ++i)
        m_segmentDistribution[static_cast<size_t>(i)] =
            GetLengthApproximately(static_cast<float>(i) / n, static_cast<float>(i + 1) / n, 100.0f) / total;
}

// Returns the nearest of evenly stepped samples, without refining between them; on a tie the
// lowest parameter wins. The point comes back in GetPoint's frame, and normalizedT stays -1 if no
// distance compares, as with coordinates that are not numbers.
Vector3 Spline::FindClosestPoint(const Vector3& worldPos, float& normalizedT, float accuracy) {
    // GetPoint answers locally outside world-space mode: bring the position into that frame.
    const Vector3 target = m_isInWorldSpace ? worldPos : transform()->InverseTransformPoint(worldPos);
    const float step = AccuracyToStepSize(accuracy);
    normalizedT = -1.0f;
    Vector3 closest = Vector3::zero();
    float best = std::numeric_limits<float>::max();
    for (int k = 0;; ++k) {
        const float t = step * static_cast<float>(k);
        if (!(t < 1.0f)) break;
        const Vector3 point = GetPoint(t);
        const float distance = (point - target).sqrMagnitude();
        if (distance < best) {
            best = distance;
            closest = point;
            normalizedT = t;
        }
    }
    return closest;
}

// Splits the segment that ends at joint `point`. On a single curve, point 1 gives i 3 and the
// midpoint of points 0 and 3; the new joint and its handles go in at index 2, between the old
// handles, so the joint lands at index 3. The midpoint is taken on the straight line between the
// joints, so the curve can change shape.
void Spline::AddPointAtIndex(int point) {
    const int count = ControlPointCount();
    // Joint `point` must exist: 3 * point below the count (asked without multiplying, which could overflow).
    if (point <= 0 || point > (count - 1) / 3) return;
    const int i = 3 * point;
    const Vector3 mid = (m_points[static_cast<size_t>(i)] + m_points[static_cast<size_t>(i - 3)]) / 2.0f;
    FitModes();  // one mode per joint before a joint is added
    m_points.insert(m_points.begin() + (i - 1), {mid - Vector3(1, 0, 0), mid, mid + Vector3(1, 0, 0)});
    // The new joint takes the mode of the joint that ends the split segment; the joints after it
    // keep theirs. Split at the last segment, that is a copy of the last mode appended.
    const BezierControlPointMode mode = m_modes[static_cast<size_t>(point)];
    m_modes.insert(m_modes.begin() + point, mode);
    EnforceMode(i);
    if (m_loop) {
        m_points.back() = m_points.front();
        m_modes.back() = m_modes.front();
        EnforceMode(0);
    }
}

Vector3 Spline::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

Vector3 Spline::GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    return 2.0f * (1.0f - t) * (p1 - p0) + 2.0f * t * (p2 - p1);
}

// The weights add up to 1: at t 0.5 they are 0.125, 0.375, 0.375 and 0.125, which for the points
// set by Reset gives x 2.5.
Vector3 Spline::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                         float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

// At t 0 only 3 * (p1 - p0) remains, so a handle placed on its joint makes the derivative zero
// there.
Vector3 Spline::GetFirstDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                   float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

}  // namespace TSGameplay
