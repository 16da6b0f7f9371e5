#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace animtest {

// Stands in for the graphics that clips fade: a colour and a weight, registered as animatable
// channels ("color.r" … "color.a", "weight"), and a curve field for content tests.
class Tint : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Tint>& type);

    engine::Color color() const { return m_color; }
    void SetColor(const engine::Color& c) {
        m_color = c;
        ++m_colorWrites;
    }
    float weight() const { return m_weight; }
    void SetWeight(float w) { m_weight = w; }

    engine::Color m_color = engine::Color::white();
    float m_weight = 0;
    int m_colorWrites = 0;
    engine::AnimationCurve m_curve;
};

// A subclass inherits the channels of its base.
class BrightTint : public Tint {
public:
    static void Describe(engine::TypeBuilder<BrightTint>& type);
};

void RegisterAnimTestTypes();

}  // namespace animtest
