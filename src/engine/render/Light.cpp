#include "engine/render/Light.h"

#include "engine/content/TypeBuilder.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Light::Describe(TypeBuilder<Light>& type) {
    type.Base<Behaviour>();
    type.Field("m_Color", &Light::m_Color);
    type.Field("m_Intensity", &Light::m_Intensity);
}

Light::~Light() {
    RenderWorld::RemoveLight(this);
}

void Light::OnEnable() {
    RenderWorld::AddLight(this);
}

void Light::OnDisable() {
    RenderWorld::RemoveLight(this);
}

}  // namespace engine
