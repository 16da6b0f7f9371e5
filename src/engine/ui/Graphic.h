#pragma once
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Canvas;
class RectTransform;
class UIMeshBuilder;
template <class T>
class TypeBuilder;

// Something a canvas draws: a colour, a raycast target switch (for the event system), and the
// triangles it adds to its canvas's batches. A change of what it looks like marks the canvas so
// its batches are rebuilt once, in the next render step.
class Graphic : public Behaviour {
public:
    static void Describe(TypeBuilder<Graphic>& type);

    Color color() const { return m_Color; }
    void SetColor(const Color& c);
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool v) { m_RaycastTarget = v; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Adds its triangles, in its rect's local units (the builder holds its transform).
    virtual void Populate(UIMeshBuilder& builder) = 0;
    // A rect in its own units that holds everything Populate adds (so a mask can leave it out
    // whole); false when it cannot tell.
    // rect is its element's.
    virtual bool DrawnBounds(const Rect& rect, Rect& bounds);
    // Marks its canvas for a rebuild of the batches.
    void SetVerticesDirty();
    // Its place in its canvas's drawing list (the renderer's), so a change can find its entry.
    int drawIndex() const { return m_drawIndex; }
    void SetDrawIndex(int index) { m_drawIndex = index; }

    // Run-time colour multiplied into the drawn colour (a control's transition); not saved.
    Color tint() const { return m_tint; }
    void SetTint(const Color& tint);

protected:
    void OnEnable() override { Reshaped(); }
    void OnDisable() override { Reshaped(); }
    // Its canvas gathers what it draws again.
    void Reshaped();
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

    Color m_Color = Color::white();
    bool m_RaycastTarget = true;
    Color m_tint = Color::white();
    int m_drawIndex = -1;
};

}  // namespace engine
