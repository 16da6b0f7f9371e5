#pragma once
#include <vector>

#include "engine/anim/AnimatorLayer.h"
#include "engine/content/DataAsset.h"

namespace engine {

// The states an Animator plays, by layer; a data asset shared by every animator that uses it.
//
// Content: {"type": "AnimatorController", "fields": {"m_layers": [{"m_name": "Base",
//   "m_defaultState": "Idle", "m_states": [{"m_name": "Idle", "m_clip": {"asset": "Anim/Idle"},
//   "m_loop": true}, {"m_name": "Run", "m_clip": {"asset": "Anim/Run"}, "m_speed": 1.5}]}]}}
class AnimatorController final : public DataAsset {
public:
    static void Describe(TypeBuilder<AnimatorController>& type);

    const std::vector<AnimatorLayer>& layers() const { return m_layers; }
    // False (error logged, nothing changed) for a layer that fails AnimatorLayer::Check.
    bool AddLayer(AnimatorLayer layer);

private:
    std::vector<AnimatorLayer> m_layers;
};

}  // namespace engine
