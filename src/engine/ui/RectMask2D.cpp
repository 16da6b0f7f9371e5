/*
 * Tells the canvas above to rebuild its structure when clipping switches on or off; without a
 * canvas nothing happens.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectMask2D::Describe(TypeBuilder<RectMask2D>& type) {
    type.Base<Behaviour>();
}

void RectMask2D::Changed() {
    if (auto* c = GetComponentInParent<Canvas>()) c->SetStructureDirty();
}

}  // namespace engine
