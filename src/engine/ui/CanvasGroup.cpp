/*
 * Keeps a group's alpha within 0 to 1 and marks the canvas found through its parents: geometry for
 * a new alpha, structure for enabling or disabling.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatedProperties.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& type) {
    type.Base<Behaviour>();
    type.Field("m_Alpha", &CanvasGroup::m_Alpha);
    type.Field("m_Interactable", &CanvasGroup::m_Interactable);
    type.Field("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts);
    type.AfterLoad(&CanvasGroup::Validate);
    AnimatedProperties::Float<CanvasGroup>("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha);
}

// Loading writes the field without SetAlpha, so 1.5 is clamped to 1 here and NaN becomes 1.
void CanvasGroup::Validate() {
    m_Alpha = std::isfinite(m_Alpha) ? std::clamp(m_Alpha, 0.0f, 1.0f) : 1.0f;
}

void CanvasGroup::SetAlpha(float a) {
    if (!std::isfinite(a)) return;
    a = std::clamp(a, 0.0f, 1.0f);
    // Compared after clamping: setting 2 on a group already at 1 marks nothing.
    if (a == m_Alpha) return;
    m_Alpha = a;
    Changed();
}

void CanvasGroup::Changed() {
    if (auto* c = GetComponentInParent<Canvas>()) c->SetGeometryDirty();
}

// Without a canvas above, nothing is marked.
void CanvasGroup::Reshaped() {
    if (auto* c = GetComponentInParent<Canvas>()) c->SetStructureDirty();
}

}  // namespace engine
