/*
 * Registers the controller's layers with the content system and lets code append one; a new layer
 * goes in last, so it plays over the earlier ones, and is refused if its own check finds a
 * problem.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

void AnimatorController::Describe(TypeBuilder<AnimatorController>& type) {
    type.Base<DataAsset>();
    type.Field("m_layers", &AnimatorController::m_layers);
}

bool AnimatorController::AddLayer(AnimatorLayer layer) {
    std::string field;
    const std::string problem = layer.Check(field);
    if (!problem.empty()) {
        Debug::LogError(
            fmt::format("AnimatorController \"{}\": AddLayer refused: {}: {}", name, field, problem));
        return false;
    }
    m_layers.push_back(std::move(layer));
    return true;
}

}  // namespace engine
