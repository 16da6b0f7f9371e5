/*
 * Turns knots into cubic Hermite segments and answers position, direction and nearest-point
 * queries measured by arc length. Rebuild derives the segments, samples, arc table and box tree
 * from m_knots and m_closed; loading and both setters go through it, and the queries only read its
 * results. A query by t becomes an arc length, which Locate turns into a segment and a local u for
 * the cubic. A nearest query runs the other way: tree, refinement on the cubic, then ArcAt back to
 * t.
 */
#include "engine/spline/TrackSpline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
using D3 = TrackSpline::D3;

D3 Add(const D3& a, const D3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 Sub(const D3& a, const D3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 Mul(const D3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const D3& a, const D3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 FromVector(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 ToVector(const D3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
D3 Min(const D3& a, const D3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
D3 Max(const D3& a, const D3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
double Axis(const D3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
// Squared distance from a point to a box; 0 inside.
double BoxDistance2(const D3& p, const D3& min, const D3& max) {
    // At most one of the two differences is positive: for a box from 2 to 5, a point at 1 gives 1,
    // at 7 gives 2 and at 3 gives 0.
    double dx = std::max({min.x - p.x, 0.0, p.x - max.x});
    double dy = std::max({min.y - p.y, 0.0, p.y - max.y});
    double dz = std::max({min.z - p.z, 0.0, p.z - max.z});
    return dx * dx + dy * dy + dz * dz;
}

constexpr int K = TrackSpline::SAMPLES_PER_SEGMENT;
// 5-point Gauss-Legendre: exact for the polynomial part of a sample interval's speed.
constexpr double GX[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                          0.9061798459386640};
// The weights sum to 2, the width of -1..1, hence the factor 0.5 in ArcBetween.
constexpr double GW[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                          0.2369268850561891};
}  // namespace

// Maps the five nodes onto u0..u1 and sums the weighted speed there. For 0..1/16 the middle node
// reads u = 1/32. Equal bounds give 0.
double TrackSpline::ArcBetween(int segment, double u0, double u1) const {
    double len = 0;
    for (int g = 0; g < 5; ++g) {
        const D3 d = Derivative(segment, 0.5 * (u0 + u1) + 0.5 * (u1 - u0) * GX[g]);
        len += GW[g] * std::sqrt(Dot(d, d));
    }
    return 0.5 * (u1 - u0) * len;
}

void TrackSpline::Describe(TypeBuilder<TrackSpline>& type) {
    type.Base<Component>();
    type.Field("m_knots", &TrackSpline::m_knots);
    type.Field("m_closed", &TrackSpline::m_closed);
    type.AfterLoad(&TrackSpline::AfterLoad);
}

// Loading fills the fields without the setters, so the tables still have to be built from them.
void TrackSpline::AfterLoad() {
    Rebuild();
}

// Checks before assigning, so a refused list leaves knots, tables and version untouched. Fewer
// than two knots are accepted and give no segments.
void TrackSpline::SetKnots(std::vector<TrackKnot> knots) {
    const int bad = FirstBadKnot(knots);
    if (bad >= 0) {
        Debug::LogError(
            fmt::format("TrackSpline \"{}\": SetKnots refused: knot {} is not finite or beyond 1e30",
                        gameObject() ? gameObject()->name : name, bad));
        return;
    }
    m_knots = std::move(knots);
    Rebuild();
}

int TrackSpline::FirstBadKnot(const std::vector<TrackKnot>& knots) {
    // Within 1e30 the length and overshoot of any track fit a float.
    auto finite = [](const Vector3& v) {
        constexpr float limit = 1e30f;
        // NaN fails every comparison, so these tests reject it along with infinity.
        return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
    };
    for (size_t i = 0; i < knots.size(); ++i)
        if (!finite(knots[i].position) || (knots[i].tangent && !finite(*knots[i].tangent)))
            return static_cast<int>(i);
    return -1;
}

void TrackSpline::SetClosed(bool closed) {
    m_closed = closed;
    Rebuild();
}

// The weights of p0, m0, p1 and m1 are 1, 0, 0, 0 at u = 0 and 0.5, 0.125, 0.5, -0.125 at u = 0.5;
// at u = 1 only p1 is left.
D3 TrackSpline::Position(int segment, double u) const {
    const Segment& s = m_segments[static_cast<size_t>(segment)];
    const double u2 = u * u, u3 = u2 * u;
    const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return Add(Add(Mul(s.p0, h00), Mul(s.m0, h10)), Add(Mul(s.p1, h01), Mul(s.m1, h11)));
}

// Derivative by the segment's own u, not by distance: it is m0 at u = 0 and m1 at u = 1. Its
// length is the speed that ArcBetween integrates.
D3 TrackSpline::Derivative(int segment, double u) const {
    const Segment& s = m_segments[static_cast<size_t>(segment)];
    const double u2 = u * u;
    const double d00 = 6 * u2 - 6 * u, d10 = 3 * u2 - 4 * u + 1, d01 = -6 * u2 + 6 * u, d11 = 3 * u2 - 2 * u;
    return Add(Add(Mul(s.p0, d00), Mul(s.m0, d10)), Add(Mul(s.p1, d01), Mul(s.m1, d11)));
}

void TrackSpline::Rebuild() {
    // Raised before any return, so a track that ends up empty also counts as a change.
    ++m_version;
    m_segments.clear();
    m_samples.clear();
    m_arc.clear();
    m_nodes.clear();
    m_length = 0;
    m_segmentCount = 0;
    if (const int bad = FirstBadKnot(m_knots); bad >= 0) {
        // Only a bad copy gets here (content numbers are finite); the tables would be meaningless.
        Debug::LogError(
            fmt::format("TrackSpline \"{}\": knot {} is not finite or beyond 1e30; the track is empty",
                        gameObject() ? gameObject()->name : name, bad));
        m_knots.clear();
        return;
    }
    const int n = static_cast<int>(m_knots.size());
    // Closing adds the segment from the last knot back to the first: four knots give three
    // segments open, four closed.
    m_segmentCount = n < 2 ? 0 : (m_closed ? n : n - 1);
    // The tables stay empty here, so queries must test m_segmentCount before calling Locate, which
    // needs at least one interval.
    if (m_segmentCount == 0) return;

    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: with n = 4, -1 becomes 3 and 4 becomes 0.
    auto knot = [&](int i) { return FromVector(m_knots[static_cast<size_t>(((i % n) + n) % n)].position); };
    auto tangent = [&](int i) -> D3 {
        const TrackKnot& k = m_knots[static_cast<size_t>(i)];
        if (k.tangent) return FromVector(*k.tangent);
        if (m_closed) return Mul(Sub(knot(i + 1), knot(i - 1)), 0.5);
        // An open end has a single neighbour, so the whole step to it is used instead of half the
        // span across two.
        if (i == 0) return Sub(knot(1), knot(0));
        if (i == n - 1) return Sub(knot(n - 1), knot(n - 2));
        return Mul(Sub(knot(i + 1), knot(i - 1)), 0.5);
    };
    m_segments.resize(static_cast<size_t>(m_segmentCount));
    for (int i = 0; i < m_segmentCount; ++i) {
        // Wraps to 0 only in the closing segment. Both segments at a knot get the same tangent,
        // which keeps the derivative continuous across it.
        const int j = (i + 1) % n;
        m_segments[static_cast<size_t>(i)] = {knot(i), knot(j), tangent(i), tangent(j)};
    }

    // Arc length of each sample interval by quadrature of the speed.
    const size_t count = static_cast<size_t>(m_segmentCount) * K + 1;
    m_samples.reserve(count);
    m_arc.reserve(count);
    double s = 0;
    for (int seg = 0; seg < m_segmentCount; ++seg) {
        for (int k = 0; k < K; ++k) {
            const double u0 = static_cast<double>(k) / K, u1 = static_cast<double>(k + 1) / K;
            m_samples.push_back(Position(seg, u0));
            // Stored before the interval is added, so m_arc[j] is the length up to sample j; it
            // starts at 0 and never decreases, as the binary search in Locate requires.
            m_arc.push_back(s);
            s += ArcBetween(seg, u0, u1);
        }
    }
    // Each segment stored its samples from u = 0 up to 15/16, so only the last one still lacks its
    // end. Three segments give 48 intervals and 49 samples.
    m_samples.push_back(Position(m_segmentCount - 1, 1.0));
    m_arc.push_back(s);
    m_length = s;

    // Leaves: CHUNK sample intervals each, bounded by the control points of that piece's Bezier
    // form, which contain the piece of the cubic.
    std::vector<Node> leaves;
    const uint32_t intervals = static_cast<uint32_t>(m_segmentCount) * K;
    // CHUNK divides K, so no leaf crosses a segment boundary; each segment gives 16 / 4 = 4
    // leaves.
    for (uint32_t first = 0; first < intervals; first += CHUNK) {
        const int seg = static_cast<int>(first / K);
        const double ua = static_cast<double>(first % K) / K;
        const double ub = ua + static_cast<double>(CHUNK) / K;
        // An inner Bezier point lies a third of the derivative, scaled by the width in u, from its
        // end. For first = 20: segment 1, ua = 0.25, ub = 0.5, third = 1/12.
        const double third = (ub - ua) / 3.0;
        const D3 b0 = Position(seg, ua), b3 = Position(seg, ub);
        const D3 b1 = Add(b0, Mul(Derivative(seg, ua), third));
        const D3 b2 = Sub(b3, Mul(Derivative(seg, ub), third));
        Node leaf;
        leaf.min = Min(Min(b0, b1), Min(b2, b3));
        leaf.max = Max(Max(b0, b1), Max(b2, b3));
        leaf.first = first;
        leaf.leaf = true;
        leaves.push_back(leaf);
    }
    // BuildTree reorders these indices and leaves the boxes themselves in place.
    std::vector<uint32_t> order(leaves.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    // A binary tree over L leaves has 2L - 1 nodes; the reserved place for the root makes 2L.
    m_nodes.reserve(leaves.size() * 2);
    m_nodes.emplace_back();  // the root's place
    const uint32_t root = BuildTree(order, 0, order.size(), leaves);
    // Children are named by absolute index, so the copy is as good a root as the node it came
    // from.
    m_nodes[0] = m_nodes[root];  // built last; the search starts at 0
}

// Builds the subtree over chunks[begin, end), which must not be empty, and returns its index in
// m_nodes. Children are pushed before their parent, since the parent stores their indices.
uint32_t TrackSpline::BuildTree(std::vector<uint32_t>& chunks, size_t begin, size_t end,
                                const std::vector<Node>& leaves) {
    if (end - begin == 1) {
        m_nodes.push_back(leaves[chunks[begin]]);
        return static_cast<uint32_t>(m_nodes.size() - 1);
    }
    D3 lo = leaves[chunks[begin]].min, hi = leaves[chunks[begin]].max;
    // Starts inverted, so the first centre sets both bounds.
    D3 clo{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::max()};
    D3 chi = Mul(clo, -1.0);
    for (size_t i = begin; i < end; ++i) {
        const Node& l = leaves[chunks[i]];
        lo = Min(lo, l.min);
        hi = Max(hi, l.max);
        const D3 c = Mul(Add(l.min, l.max), 0.5);
        clo = Min(clo, c);
        chi = Max(chi, c);
    }
    // Median split of the centres along their widest axis.
    const D3 extent = Sub(chi, clo);
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // Splitting by count keeps both halves non-empty and the depth logarithmic even when all
    // centres coincide: five entries split into two and three.
    const size_t mid = begin + (end - begin) / 2;
    std::nth_element(chunks.begin() + static_cast<std::ptrdiff_t>(begin),
                     chunks.begin() + static_cast<std::ptrdiff_t>(mid),
                     chunks.begin() + static_cast<std::ptrdiff_t>(end), [&](uint32_t a, uint32_t b) {
                         // Min plus max is twice the centre, which orders the same way.
                         const double ca = Axis(leaves[a].min, axis) + Axis(leaves[a].max, axis);
                         const double cb = Axis(leaves[b].min, axis) + Axis(leaves[b].max, axis);
                         // Ties fall back to the index, so no two distinct leaves compare as
                         // equal.
                         return ca != cb ? ca < cb : a < b;
                     });
    const uint32_t left = BuildTree(chunks, begin, mid, leaves);
    const uint32_t right = BuildTree(chunks, mid, end, leaves);
    Node node;
    node.min = lo;
    node.max = hi;
    node.first = left;
    node.second = right;
    m_nodes.push_back(node);
    return static_cast<uint32_t>(m_nodes.size() - 1);
}

double TrackSpline::WrapOrClamp(float t) const {
    double v = static_cast<double>(t);
    if (!std::isfinite(v)) return 0;
    if (m_closed) {
        v -= std::floor(v);
        return v;
    }
    return std::clamp(v, 0.0, 1.0);
}

void TrackSpline::Locate(double s, int& segment, double& u) const {
    // The last sample whose arc length is at most s; within an interval, u follows s linearly.
    auto it = std::upper_bound(m_arc.begin(), m_arc.end(), s);
    // The search lands one past the sample wanted. With equal entries it takes the last of them,
    // which skips intervals of no length.
    size_t j = it == m_arc.begin() ? 0 : static_cast<size_t>(it - m_arc.begin()) - 1;
    const size_t last = m_arc.size() - 2;
    // At s = m_length the search finds the end sample, which starts no interval; the last interval
    // is used instead and u comes out as 1.
    if (j > last) j = last;
    const double span = m_arc[j + 1] - m_arc[j];
    // A span of 0 would divide by zero. For a span from 2.0 to 2.5, s = 2.1 gives 0.2; with j = 18
    // that is segment 1, u = 0.125 + 0.2 / 16 = 0.1375.
    const double frac = span > 0 ? std::clamp((s - m_arc[j]) / span, 0.0, 1.0) : 0.0;
    segment = static_cast<int>(j / K);
    const double u0 = static_cast<double>(j % K) / K, u1 = u0 + 1.0 / K;
    u = u0 + frac / K;
    if (span <= 0) return;
    // Newton on the arc length within the interval; the linear guess is already close.
    for (int it = 0; it < 3; ++it) {
        const D3 d = Derivative(segment, u);
        const double speed = std::sqrt(Dot(d, d));
        // Dividing by a vanishing speed would throw u far off, so the estimate reached so far
        // stands.
        if (speed < 1e-12) break;
        // The error is the length up to u minus s, and speed is its derivative. The clamp holds u
        // in the interval that m_arc[j] belongs to.
        u = std::clamp(u - (m_arc[j] + ArcBetween(segment, u0, u) - s) / speed, u0, u1);
    }
}

double TrackSpline::ArcAt(int segment, double u) const {
    double scaled = std::clamp(u, 0.0, 1.0) * K;
    int k = static_cast<int>(std::floor(scaled));
    // u = 1 scales to 16, which is no interval of this segment; interval 15 measured to its end
    // gives the same length.
    if (k >= K) k = K - 1;
    const size_t j = static_cast<size_t>(segment) * K + static_cast<size_t>(k);
    return m_arc[j] + ArcBetween(segment, static_cast<double>(k) / K, std::clamp(u, 0.0, 1.0));
}

Vector3 TrackSpline::EvaluatePosition(float t) const {
    // Without segments a lone knot is the whole track.
    if (m_segmentCount == 0) return m_knots.empty() ? Vector3::zero() : m_knots[0].position;
    int segment = 0;
    double u = 0;
    Locate(WrapOrClamp(t) * m_length, segment, u);
    return ToVector(Position(segment, u));
}

Vector3 TrackSpline::EvaluateTangent(float t) const {
    if (m_segmentCount == 0) return Vector3::forward();
    int segment = 0;
    double u = 0;
    Locate(WrapOrClamp(t) * m_length, segment, u);
    D3 d = Derivative(segment, u);
    double len = std::sqrt(Dot(d, d));
    if (len < 1e-9) {
        // A stop (repeated knots, or a cusp): take the nearest sample interval that moves.
        const size_t here = static_cast<size_t>(segment) * K + static_cast<size_t>(std::min(u * K, K - 1.0));
        // There is one sample more than there are intervals, so j + 1 stays in range below.
        const size_t intervals = m_samples.size() - 1;
        for (size_t step = 0; step < intervals; ++step) {
            // Tries here, then one step forward, one back, two forward and so on. Going back past
            // 0 would wrap the unsigned index, so it yields intervals, which the next test skips.
            for (size_t j : {here + step, here >= step ? here - step : intervals}) {
                if (j >= intervals) continue;
                d = Sub(m_samples[j + 1], m_samples[j]);
                len = std::sqrt(Dot(d, d));
                if (len > 1e-12) return ToVector(Mul(d, 1.0 / len));
            }
        }
        return Vector3::forward();
    }
    return ToVector(Mul(d, 1.0 / len));
}

float TrackSpline::GetNearestParameter(const Vector3& localPosition) const {
    // A length of 0 would also divide by zero in the last step.
    if (m_segmentCount == 0 || m_length <= 0) return 0.0f;
    // Nothing is nearer to such a point; without this the search would visit every piece.
    if (!std::isfinite(localPosition.x) || !std::isfinite(localPosition.y) || !std::isfinite(localPosition.z))
        return 0.0f;
    const D3 q = FromVector(localPosition);
    double best = std::numeric_limits<double>::infinity();
    int bestSegment = 0;
    double bestU = 0;

    // Best-first descent with an explicit stack; the tree is balanced, so 64 levels never fill.
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = m_nodes[stack[--top]];
        // A box is never farther than the curve inside it, so this drops only pieces that cannot
        // improve. Tested again on popping because best may have shrunk since the push.
        if (BoxDistance2(q, node.min, node.max) >= best) continue;
        if (!node.leaf) {
            const Node& a = m_nodes[node.first];
            const Node& b = m_nodes[node.second];
            const double da = BoxDistance2(q, a.min, a.max), db = BoxDistance2(q, b.min, b.max);
            // The nearer child is popped first.
            if (da <= db) {
                // The stack is last in, first out, so the farther child goes in first.
                if (db < best) stack[top++] = node.second;
                if (da < best) stack[top++] = node.first;
            } else {
                if (da < best) stack[top++] = node.first;
                if (db < best) stack[top++] = node.second;
            }
            continue;
        }
        // The nearest sample of the piece, then Newton on the cubic around it.
        const int segment = static_cast<int>(node.first / K);
        const int k0 = static_cast<int>(node.first % K);
        int bestK = k0;
        double bestSample = std::numeric_limits<double>::infinity();
        // Includes the sample at the far end, shared with the next piece; the extra end sample
        // keeps the last leaf in range.
        for (int k = 0; k <= CHUNK; ++k) {
            const D3 d = Sub(m_samples[node.first + static_cast<uint32_t>(k)], q);
            const double d2 = Dot(d, d);
            if (d2 < bestSample) {
                bestSample = d2;
                bestK = k0 + k;
            }
        }
        // Brackets the search by one sample on each side without leaving the leaf: k0 = 4 and
        // bestK = 4 give 4/16 to 5/16.
        const double lo = std::max(static_cast<double>(k0), bestK - 1.0) / K;
        const double hi = std::min(static_cast<double>(k0 + CHUNK), bestK + 1.0) / K;
        double u = static_cast<double>(bestK) / K;
        // Starting from the best sample means refinement can only bring the result nearer.
        double ud2 = bestSample;
        double x = u;
        for (int it = 0; it < 8; ++it) {
            const D3 p = Position(segment, x);
            const D3 d1 = Derivative(segment, x);
            const Segment& s = m_segments[static_cast<size_t>(segment)];
            // Second derivative of the Hermite form.
            const double e00 = 12 * x - 6, e10 = 6 * x - 4, e01 = -12 * x + 6, e11 = 6 * x - 2;
            const D3 d2v = Add(Add(Mul(s.p0, e00), Mul(s.m0, e10)), Add(Mul(s.p1, e01), Mul(s.m1, e11)));
            const D3 r = Sub(p, q);
            // g and h are half the first and second derivatives of the squared distance, so g / h
            // is the Newton step towards g = 0.
            const double g = Dot(r, d1);
            const double h = Dot(d1, d1) + Dot(r, d2v);
            // Where h is not positive the step could lead to a farthest point. Written negated so
            // that NaN stops the loop too.
            if (!(h > 1e-18)) break;
            const double next = std::clamp(x - g / h, lo, hi);
            const D3 rn = Sub(Position(segment, next), q);
            const double dn = Dot(rn, rn);
            // A step may land farther away; x moves on regardless, while u keeps the nearest point
            // seen.
            if (dn < ud2) {
                ud2 = dn;
                u = next;
            }
            if (std::fabs(next - x) < 1e-12) break;
            x = next;
        }
        if (ud2 < best) {
            best = ud2;
            bestSegment = segment;
            bestU = u;
        }
    }
    // Dividing by the full length turns the arc position into t; the clamp below absorbs rounding
    // at the ends.
    const double t = ArcAt(bestSegment, bestU) / m_length;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

}  // namespace engine
