/*
 * Connects a graphic's state to its canvas: a colour or tint that really changes, or a resize,
 * reports this one graphic, while enabling or disabling it marks the canvas's whole structure
 * dirty.
 */
#include "engine/ui/Graphic.h"

#include "engine/anim/AnimatedProperties.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Describe(TypeBuilder<Graphic>& type) {
    type.Base<Behaviour>().Abstract();
    type.Field("m_Color", &Graphic::m_Color);
    type.Field("m_RaycastTarget", &Graphic::m_RaycastTarget);
    // Animation goes through SetColor, so animated colours also notify the canvas.
    AnimatedProperties::Color<Graphic>("color", &Graphic::color, &Graphic::SetColor);
}

void Graphic::SetColor(const Color& c) {
    if (m_Color == c) return;
    m_Color = c;
    SetVerticesDirty();
}

void Graphic::SetTint(const Color& tint) {
    if (m_tint == tint) return;
    m_tint = tint;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : GetComponentInParent<Canvas>();
}

void Graphic::SetVerticesDirty() {
    // Without a canvas there is nothing to notify.
    if (Canvas* c = canvas()) c->NoteVerticesChanged(this);
}

void Graphic::Reshaped() {
    if (Canvas* c = canvas()) c->SetStructureDirty();
}

// Assumes drawing stays inside the element's rect; a graphic that paints outside it must override
// this.
bool Graphic::DrawnBounds(const Rect& rect, Rect& bounds) {
    bounds = rect;
    return true;
}

}  // namespace engine
