#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// Run-time debug drawing: lines (and the wire shapes made of them, through Debug::DrawLine,
// DrawRay, DrawWireSphere and DrawWireBox) that the renderer draws over each camera's picture,
// one pixel wide and unlit. A developer setting: while it is off (the default) the calls store
// nothing and cost one test. Start-up switches it on for `--debug-draw` or the stored setting
// "Tessel.DebugDraw" = 1.
//
// A line lasts `duration` seconds of unscaled time (a paused or frozen game still lets it go) and is
// drawn at least once: 0 means the next rendered frame only. Lines with depth testing are hidden
// by what stands in front of them; the others show through. At most MAX_LINES are kept; more are
// dropped with one warning until the count falls again. Main thread only.
class DebugDraw {
public:
    static constexpr size_t MAX_LINES = 65536;

    static bool enabled();
    // Switching it off drops every stored line.
    static void SetEnabled(bool enabled);

    static void AddLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                        bool depthTest);
    static size_t lineCount();
    static void Clear();

    // For the renderer, once per rendered frame: the vertex pairs of every line to draw now (depth-tested
    // ones first, `depthTestedVertices` of them), dropping the lines whose time is up after this frame.
    static const std::vector<LineVertex>& TakeFrame(size_t& depthTestedVertices);
};

}  // namespace engine
