#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationCurveBinding.h"
#include "engine/content/DataAsset.h"

namespace engine {

// Keyframed curves over an object tree, played by an Animator state. Its length is the time of
// its last key (clips start at 0); a clip without keys is zero-length.
//
// Content: {"type": "AnimationClip", "fields": {"m_curves": [{"path": "Door", "property":
// "localPosition.y", "curve": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]}}
class AnimationClip final : public DataAsset {
public:
    static void Describe(TypeBuilder<AnimationClip>& type);

    const std::vector<AnimationCurveBinding>& curves() const { return m_curves; }
    // False (error logged, nothing added) when the binding names no channel.
    bool AddCurve(AnimationCurveBinding binding);
    float length() const;

private:
    std::vector<AnimationCurveBinding> m_curves;
};

}  // namespace engine
