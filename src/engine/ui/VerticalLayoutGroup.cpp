/*
 * Describes the type to content by naming its base, adding nothing of its own.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& type) {
    type.Base<HorizontalOrVerticalLayoutGroup>();
}

}  // namespace engine
