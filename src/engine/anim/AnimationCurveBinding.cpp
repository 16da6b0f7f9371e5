/*
 * Ties a curve to the channel it drives and checks that this channel exists. Check serves both
 * ways in: clips built in code call it through AddCurve, and loaded content passes through the
 * reader at the end. Bindings without a type are matched against a fixed list of names, the others
 * against the type registry and the registered properties.
 */
#include "engine/anim/AnimationCurveBinding.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/anim/AnimatedProperties.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

void AnimationCurveBinding::Describe(TypeBuilder<AnimationCurveBinding>& type) {
    type.Field("path", &AnimationCurveBinding::path);
    type.Field("type", &AnimationCurveBinding::type);
    type.Field("property", &AnimationCurveBinding::property);
    type.Field("curve", &AnimationCurveBinding::curve);
}

bool AnimationCurveBinding::IsTransformProperty(std::string_view p) {
    // Names must match exactly. The transform names here have to agree with the table the Animator
    // maps to field numbers, or a binding accepted here would get no channel there.
    static constexpr std::string_view NAMES[] = {"localPosition.x",    "localPosition.y",
                                                 "localPosition.z",    "localRotation.x",
                                                 "localRotation.y",    "localRotation.z",
                                                 "localRotation.w",    "localEulerAngles.x",
                                                 "localEulerAngles.y", "localEulerAngles.z",
                                                 "localScale.x",       "localScale.y",
                                                 "localScale.z",       "active"};
    for (std::string_view n : NAMES)
        if (n == p) return true;
    return false;
}

bool AnimationCurveBinding::ClassIsKnown() const {
    if (type.empty()) return true;
    const TypeInfo* info = TypeRegistry::Find(type);
    // A registered name of another kind, such as a data asset, does not count.
    return info && info->kind() == TypeInfo::Kind::Component;
}

std::string AnimationCurveBinding::Check() const {
    // A value that is not a number would be written into the pose as it is.
    for (size_t i = 0; i < curve.keys().size(); ++i)
        if (!std::isfinite(curve.keys()[i].value))
            return fmt::format("key {} has a value that is not finite", i);
    if (type.empty()) {
        if (IsTransformProperty(property)) return {};
        return fmt::format(
            "\"{}\" is not a transform channel (localPosition.x, localRotation.w, "
            "localEulerAngles.y, localScale.z, active, …)",
            property);
    }
    // Must come before the property lookup, which dereferences the registry's answer without
    // testing it.
    if (!ClassIsKnown()) return fmt::format("no component class \"{}\"", type);
    if (!AnimatedProperties::Find(*TypeRegistry::Find(type), property))
        return fmt::format("{} has no animatable property \"{}\"", type, property);
    return {};
}

bool ContentIO<AnimationCurveBinding>::Read(AnimationCurveBinding& out, const ContentValue& value,
                                            ReadContext& context) {
    // Read into a local first, so the target changes only when both the fields and the check
    // succeed.
    AnimationCurveBinding binding;
    if (!detail::ReadStruct(&binding, detail::StructType<AnimationCurveBinding>(), value, context))
        return false;
    const std::string problem = binding.Check();
    if (!problem.empty()) {
        // Places the error on "type" when the class is unknown and on "property" otherwise.
        auto scope = context.Field(binding.ClassIsKnown() ? "property" : "type");
        return context.Fail(problem);
    }
    out = std::move(binding);
    return true;
}

}  // namespace engine
