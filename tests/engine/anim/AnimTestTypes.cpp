/*
 * Describes the test components' content fields and animatable channels, and registers both types
 * for the tests that name them in scenes and clips.
 */
#include "AnimTestTypes.h"

#include "engine/anim/AnimatedProperties.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"

namespace animtest {

void Tint::Describe(engine::TypeBuilder<Tint>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_color", &Tint::m_color);
    type.Field("m_weight", &Tint::m_weight);
    type.Field("m_curve", &Tint::m_curve);
    // Clips use these channel names, such as "color.a", while content files use field names such
    // as "m_color".
    engine::AnimatedProperties::Color<Tint>("color", &Tint::color, &Tint::SetColor);
    engine::AnimatedProperties::Float<Tint>("weight", &Tint::weight, &Tint::SetWeight);
}

void BrightTint::Describe(engine::TypeBuilder<BrightTint>& type) {
    type.Base<Tint>();
}

void RegisterAnimTestTypes() {
    engine::TypeRegistry::Register<Tint>();
    engine::TypeRegistry::Register<BrightTint>();
}

}  // namespace animtest
