/*
 * Registers a curve key's time, value and two slopes with the type description under their member
 * names.
 */
#include "engine/anim/Keyframe.h"

#include "engine/content/TypeBuilder.h"

namespace engine {

void Keyframe::Describe(TypeBuilder<Keyframe>& type) {
    type.Field("time", &Keyframe::time);
    type.Field("value", &Keyframe::value);
    type.Field("inTangent", &Keyframe::inTangent);
    type.Field("outTangent", &Keyframe::outTangent);
}

}  // namespace engine
