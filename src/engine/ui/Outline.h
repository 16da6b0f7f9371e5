#pragma once
#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// Draws the graphic on its object four more times under itself, moved diagonally by the effect
// distance, in the effect colour: an outline around text or an image.
class Outline final : public Behaviour {
public:
    static void Describe(TypeBuilder<Outline>& type);

    Color effectColor() const { return m_EffectColor; }
    void SetEffectColor(const Color& c);
    Vector2 effectDistance() const { return m_EffectDistance; }
    void SetEffectDistance(const Vector2& d);

protected:
    void OnEnable() override { Reshaped(); }
    void OnDisable() override { Reshaped(); }

private:
    void Changed();
    // Its canvas gathers what it draws again.
    void Reshaped();

    Color m_EffectColor{0, 0, 0, 0.5f};
    Vector2 m_EffectDistance{1, -1};
};

}  // namespace engine
