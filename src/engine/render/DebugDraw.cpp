#include "engine/render/DebugDraw.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct Line {
    Vector3 a, b;
    Color color;
    double expires;
    bool depthTest;
};

struct State {
    bool enabled = false;
    bool warned = false;
    std::vector<Line> lines;
    std::vector<LineVertex> vertices;
};
State& S() {
    static State s;
    return s;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Debug's drawing calls, in the folder below, reach the lines through the sink it declares.
[[maybe_unused]] const bool s_lineSinkInstalled =
    (Debug::InstallLineSink({&DebugDraw::enabled, &DebugDraw::AddLine}), true);
}  // namespace

bool DebugDraw::enabled() {
    return S().enabled;
}

void DebugDraw::SetEnabled(bool enabled) {
    S().enabled = enabled;
    if (!enabled) Clear();
}

void DebugDraw::AddLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                        bool depthTest) {
    State& s = S();
    if (!s.enabled) return;
    // A line through infinity would draw across the whole view, or not at all, depending on the driver.
    if (!Finite(start) || !Finite(end)) return;
    if (s.lines.size() >= MAX_LINES) {
        if (!s.warned)
            Debug::LogWarning(
                fmt::format("Debug drawing keeps at most {} lines; more are dropped.", MAX_LINES));
        s.warned = true;
        return;
    }
    // A NaN, infinite or negative duration counts as 0: the line expires at the moment it was
    // added and goes at the next TakeFrame.
    const double seconds = std::isfinite(duration) && duration > 0 ? duration : 0.0;
    s.lines.push_back({start, end, color, Time::unscaledTimeAsDouble() + seconds, depthTest});
}

size_t DebugDraw::lineCount() {
    return S().lines.size();
}

void DebugDraw::Clear() {
    S().lines.clear();
    S().vertices.clear();
    S().warned = false;
}

// The result refers to the shared buffer, so its contents last only until the next TakeFrame or
// Clear.
const std::vector<LineVertex>& DebugDraw::TakeFrame(size_t& depthTestedVertices) {
    State& s = S();
    s.vertices.clear();
    for (int pass = 0; pass < 2; ++pass) {
        const bool depth = pass == 0;
        for (const Line& l : s.lines) {
            if (l.depthTest != depth) continue;
            s.vertices.push_back({l.a, l.color});
            s.vertices.push_back({l.b, l.color});
        }
        if (depth) depthTestedVertices = s.vertices.size();
    }
    // Each line was drawn at least once; those whose time is up go now.
    const double now = Time::unscaledTimeAsDouble();
    // Compacts in place and keeps the order: with A, B, C stored and B expired, C moves to slot 1
    // and the size becomes 2.
    size_t kept = 0;
    for (const Line& l : s.lines)
        if (l.expires > now) s.lines[kept++] = l;
    s.lines.resize(kept);
    if (kept < MAX_LINES) s.warned = false;
    return s.vertices;
}

}  // namespace engine
