#pragma once

namespace engine {

template <class T>
class TypeBuilder;

// One key of an AnimationCurve: a value at a time, with the slopes (value per second) the curve
// arrives with and leaves with. A slope that is not finite holds the value until the next key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    static void Describe(TypeBuilder<Keyframe>& type);
};

}  // namespace engine
