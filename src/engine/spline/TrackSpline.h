#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/spline/TrackKnot.h"

namespace engine {

template <class T>
class TypeBuilder;

// A smooth track through knots (cubic Hermite segments, Catmull-Rom tangents unless a knot gives
// its own), open or closed, in the frame of its own transform. Every query takes and gives values
// in that frame; callers convert with the transform.
//
// The parameter t is normalised arc length: 0 at the first knot, 1 at the end of the whole
// spline (back at the first knot when closed), so equal steps of t are equal distances.
//
// Changing the knots rebuilds the tables at once (O(n log n) in knots): an arc-length table of
// SAMPLES_PER_SEGMENT points per segment and a bounding-volume tree over pieces of the curve. A
// nearest query then descends the tree, pruning by distance, and refines on the curve itself:
// O(log n) in knots for the query points a track sees, with no allocation.
class TrackSpline final : public Component {
public:
    static constexpr int SAMPLES_PER_SEGMENT = 16;

    static void Describe(TypeBuilder<TrackSpline>& type);

    const std::vector<TrackKnot>& knots() const { return m_knots; }
    // Knots that are not finite are refused with an error; the track stays as it was.
    void SetKnots(std::vector<TrackKnot> knots);
    bool closed() const { return m_closed; }
    void SetClosed(bool closed);
    int segmentCount() const { return m_segmentCount; }
    // Changes whenever the curve is rebuilt, so geometry made from it knows to follow.
    uint32_t version() const { return m_version; }

    // Arc length of the whole spline in its frame; 0 with fewer than two knots.
    float Length() const { return static_cast<float>(m_length); }
    // Outside 0..1, t wraps on a closed spline and is clamped on an open one.
    Vector3 EvaluatePosition(float t) const;
    // Unit direction of increasing t. Where the curve stops (repeated knots) it is the direction
    // of the nearest stretch that moves; forward when no two knots differ.
    Vector3 EvaluateTangent(float t) const;
    // The parameter of the point of the spline nearest to the given point of its frame. With fewer
    // than two knots, 0.
    float GetNearestParameter(const Vector3& localPosition) const;

    // Internal: the tables are kept in double precision.
    struct D3 {
        double x = 0, y = 0, z = 0;
    };

private:
    struct Segment {
        D3 p0, p1, m0, m1;  // Hermite end points and derivatives
    };
    struct Node {
        D3 min, max;
        // A leaf covers CHUNK sample intervals starting at sample `first`; an inner node's children
        // are `first` and `second`.
        uint32_t first = 0;
        uint32_t second = 0;
        bool leaf = false;
    };
    static constexpr int CHUNK = 4;

    static int FirstBadKnot(const std::vector<TrackKnot>& knots);
    void Rebuild();
    void AfterLoad();
    uint32_t BuildTree(std::vector<uint32_t>& chunks, size_t begin, size_t end,
                       const std::vector<Node>& leaves);
    D3 Position(int segment, double u) const;
    D3 Derivative(int segment, double u) const;
    // Segment and local u of arc length s.
    void Locate(double s, int& segment, double& u) const;
    double ArcAt(int segment, double u) const;
    double ArcBetween(int segment, double u0, double u1) const;
    double WrapOrClamp(float t) const;

    std::vector<TrackKnot> m_knots;
    bool m_closed = false;
    uint32_t m_version = 0;

    int m_segmentCount = 0;
    double m_length = 0;
    std::vector<Segment> m_segments;
    std::vector<D3> m_samples;  // SAMPLES_PER_SEGMENT per segment, plus the end
    std::vector<double> m_arc;  // arc length at each sample
    std::vector<Node> m_nodes;  // m_nodes[0] is the root
};

}  // namespace engine
