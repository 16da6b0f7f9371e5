/*
 * Registers the scene name as the content field of a scene reference.
 */
#include "gameplay/levels/SceneReference.h"

#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

void SceneReference::Describe(engine::TypeBuilder<SceneReference>& type) {
    type.Field("m_name", &SceneReference::m_name);
}

}  // namespace TSGameplay
