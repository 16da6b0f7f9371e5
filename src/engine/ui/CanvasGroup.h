#pragma once
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// Fades a subtree (alphas multiply down nested groups) and tells the event system whether the
// subtree takes input (interactable) and whether it catches rays at all (blocks raycasts).
class CanvasGroup final : public Behaviour {
public:
    static void Describe(TypeBuilder<CanvasGroup>& type);

    float alpha() const { return m_Alpha; }
    void SetAlpha(float a);
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool v) { m_Interactable = v; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_BlocksRaycasts = v; }

protected:
    void OnEnable() override { Reshaped(); }
    void OnDisable() override { Reshaped(); }

private:
    void Changed();
    // Its canvas gathers what it draws again.
    void Reshaped();
    void Validate();

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
};

}  // namespace engine
