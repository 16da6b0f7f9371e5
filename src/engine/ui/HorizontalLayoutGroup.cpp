/*
 * Registers the type with its base, which already describes the serialized fields.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& type) {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}

}  // namespace engine
