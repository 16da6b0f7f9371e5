#pragma once
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

class Graphic;
template <class T>
class TypeBuilder;

enum class SelectableTransition { None, ColorTint };

// The state colours a colour-tint transition multiplies into the target graphic.
struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
};

// A control the pointer can press: interactable unless switched off here or by a canvas group
// above it, shown through its target graphic.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    static void Describe(TypeBuilder<Selectable>& type);

    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool v);
    // Also false while a canvas group above says not interactable.
    bool IsInteractable() const;
    bool isPressed() const { return m_pressed; }

    SelectableTransition transition() const { return m_Transition; }
    void SetTransition(SelectableTransition t);
    ColorBlock colors() const { return {m_NormalColor, m_PressedColor, m_DisabledColor}; }
    void SetColors(const ColorBlock& colors);
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void UpdateTransition();

    bool m_Interactable = true;
    SelectableTransition m_Transition = SelectableTransition::ColorTint;
    Color m_NormalColor = ColorBlock{}.normalColor;
    Color m_PressedColor = ColorBlock{}.pressedColor;
    Color m_DisabledColor = ColorBlock{}.disabledColor;
    Ref<Graphic> m_TargetGraphic;
    bool m_pressed = false;
};

}  // namespace engine
