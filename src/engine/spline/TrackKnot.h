#pragma once
#include <optional>

#include "engine/base/Vector3.h"

namespace engine {

template <class T>
class TypeBuilder;

// One knot of a track spline, in the spline's own frame. Without a tangent the curve takes the
// Catmull-Rom one (half the vector from the previous knot to the next). A tangent is the curve's
// derivative at the knot per segment, so (next - previous) / 2 reproduces the default.
struct TrackKnot {
    Vector3 position;
    std::optional<Vector3> tangent;

    static void Describe(TypeBuilder<TrackKnot>& type);
};

}  // namespace engine
