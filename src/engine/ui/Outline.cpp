/*
 * Holds an outline's colour and offset and tells the canvas above it what to redo. New values mark
 * only its geometry dirty, while enabling or disabling marks its structure.
 */
#include "engine/ui/Outline.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Outline::Describe(TypeBuilder<Outline>& type) {
    type.Base<Behaviour>();
    type.Field("m_EffectColor", &Outline::m_EffectColor);
    type.Field("m_EffectDistance", &Outline::m_EffectDistance);
}

void Outline::SetEffectColor(const Color& c) {
    m_EffectColor = c;
    Changed();
}
void Outline::SetEffectDistance(const Vector2& d) {
    // Rejects NaN and infinity before storing, so the old distance stays and the canvas isn't
    // marked.
    if (!std::isfinite(d.x) || !std::isfinite(d.y))
        return Debug::LogError("Outline distance is not a number; kept as it was");
    m_EffectDistance = d;
    Changed();
}

void Outline::Changed() {
    if (auto* c = GetComponentInParent<Canvas>()) c->SetGeometryDirty();
}

void Outline::Reshaped() {
    if (auto* c = GetComponentInParent<Canvas>()) c->SetStructureDirty();
}

}  // namespace engine
