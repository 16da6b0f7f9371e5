/*
 * Checks a directional light's shadow strength and keeps the light registered with RenderWorld
 * while it is enabled.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Light::Describe(TypeBuilder<Light>& type) {
    type.Base<Behaviour>();
    type.Field("m_Color", &Light::m_Color);
    type.Field("m_Intensity", &Light::m_Intensity);
    type.Enum<LightShadows>(
        {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
    type.Field("m_Shadows", &Light::m_Shadows);
    type.Field("m_ShadowStrength", &Light::m_ShadowStrength);
    type.AfterLoad(&Light::Validate);
}

void Light::Validate() {
    const float strength = m_ShadowStrength;
    // The loaded value is sent through the setter: 1.7 becomes 1, and a NaN is refused, which
    // leaves the 1 set here first.
    m_ShadowStrength = 1.0f;
    SetShadowStrength(strength);
}

void Light::SetShadowStrength(float strength) {
    if (!std::isfinite(strength)) {
        Debug::LogError("Light: the shadow strength must be a finite number from 0 to 1.");
        return;
    }
    m_ShadowStrength = std::clamp(strength, 0.0f, 1.0f);
}

Light::~Light() {
    // Also runs for a light that was never enabled, so RemoveLight has to accept one that is not
    // registered.
    RenderWorld::RemoveLight(this);
}

void Light::OnEnable() {
    RenderWorld::AddLight(this);
}

void Light::OnDisable() {
    RenderWorld::RemoveLight(this);
}

}  // namespace engine
