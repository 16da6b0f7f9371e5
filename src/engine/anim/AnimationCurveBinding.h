#pragma once
#include <string>
#include <string_view>

#include "engine/anim/AnimationCurve.h"

namespace engine {

template <class T>
class TypeBuilder;

// One curve of a clip and what it drives: the object at `path` below the animator's object
// ("" for that object itself, "Body/Arm" for a grandchild), and on it either
//   - with `type` empty: a transform channel (localPosition.x|y|z, localRotation.x|y|z|w,
//     localEulerAngles.x|y|z in degrees, localScale.x|y|z) or "active" (on above 0.5), or
//   - with `type` a component's content name: a channel that class registered with
//     AnimatedProperties (the first component of that class on the object).
struct AnimationCurveBinding {
    std::string path;
    std::string type;
    std::string property;
    AnimationCurve curve;

    static void Describe(TypeBuilder<AnimationCurveBinding>& type);
    // Empty when the binding names something that exists; else why not.
    std::string Check() const;
    // No type (a transform channel), or the content name of a component class.
    bool ClassIsKnown() const;
    static bool IsTransformProperty(std::string_view property);
};

template <>
struct ContentIO<AnimationCurveBinding> {
    static bool Read(AnimationCurveBinding& out, const ContentValue& value, ReadContext& context);
    static void Copy(const AnimationCurveBinding& from, AnimationCurveBinding& to, CopyContext&) {
        to = from;
    }
};

}  // namespace engine
