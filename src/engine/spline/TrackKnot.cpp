/*
 * Registers a knot's two fields with the type builder under the names given here.
 */
#include "engine/spline/TrackKnot.h"

#include "engine/content/TypeBuilder.h"

namespace engine {

void TrackKnot::Describe(TypeBuilder<TrackKnot>& type) {
    type.Field("position", &TrackKnot::position);
    type.Field("tangent", &TrackKnot::tangent);
}

}  // namespace engine
