/*
 * Names a material's fields for loading and copies them between materials for per-renderer
 * instances.
 */
#include "engine/render/Material.h"

#include "engine/content/TypeBuilder.h"

namespace engine {

void Material::Describe(TypeBuilder<Material>& type) {
    type.Base<DataAsset>();
    type.Enum<ShaderKind>({{"Lit", ShaderKind::Lit}, {"Unlit", ShaderKind::Unlit}});
    type.Enum<RenderMode>({{"Opaque", RenderMode::Opaque}, {"Transparent", RenderMode::Transparent}});
    type.Field("m_Color", &Material::m_Color);
    type.Field("m_Shader", &Material::m_Shader);
    type.Field("m_RenderMode", &Material::m_RenderMode);
    type.Field("m_MainTex", &Material::m_MainTex);
}

std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    // Cloning a clone adds the suffix again: "Red (Instance) (Instance)".
    copy->name = name + " (Instance)";
    copy->CopyPropertiesFromMaterial(*this);
    return copy;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // The fields are listed by hand: one added to the class must be added here as well, or Clone
    // leaves it at its default.
    m_Color = other.m_Color;
    m_Shader = other.m_Shader;
    m_RenderMode = other.m_RenderMode;
    m_MainTex = other.m_MainTex;
}

}  // namespace engine
