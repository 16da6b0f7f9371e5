/*
 * Holds a clip's curves, admitting through AddCurve only bindings that pass their own check, and
 * derives the clip's length from them.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

void AnimationClip::Describe(TypeBuilder<AnimationClip>& type) {
    type.Base<DataAsset>();
    type.Field("m_curves", &AnimationClip::m_curves);
}

bool AnimationClip::AddCurve(AnimationCurveBinding binding) {
    const std::string problem = binding.Check();
    if (!problem.empty()) {
        Debug::LogError(fmt::format("AnimationClip \"{}\": AddCurve refused: {}", name, problem));
        return false;
    }
    m_curves.push_back(std::move(binding));
    return true;
}

float AnimationClip::length() const {
    // Starting at 0 keeps the length from going negative; curves ending at 1 and 2.5 give 2.5.
    float end = 0;
    for (const AnimationCurveBinding& b : m_curves) end = std::max(end, b.curve.lastTime());
    return end;
}

}  // namespace engine
