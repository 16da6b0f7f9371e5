#pragma once
#include <memory>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/content/DataAsset.h"
#include "engine/render/Texture2D.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class ShaderKind { Lit, Unlit };
enum class RenderMode { Opaque, Transparent };

// How a surface is drawn: lit by the directional light and ambient light or unlit, opaque or
// blended, a main colour times an optional texture. Authored as a data asset:
//   Resources/Materials/Red.asset.json:
//   {"type": "Material", "fields": {"m_Shader": "Unlit", "m_RenderMode": "Opaque",
//                                   "m_Color": "#FF0000", "m_MainTex": {"asset": "Textures/Checker"}}}
// A renderer's sharedMaterials are these assets; its materials() are its own copies.
class Material final : public DataAsset {
public:
    static void Describe(TypeBuilder<Material>& type);

    Material() = default;
    // A copy of `other` (an instance for one renderer).
    std::unique_ptr<Material> Clone() const;
    // Takes colour, shader, render mode and texture from `other`; the name stays.
    void CopyPropertiesFromMaterial(const Material& other);

    Color color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    ShaderKind shader() const { return m_Shader; }
    void SetShader(ShaderKind kind) { m_Shader = kind; }
    RenderMode renderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode mode) { m_RenderMode = mode; }
    Texture2D* mainTexture() const { return m_MainTex.Get(); }
    void SetMainTexture(Texture2D* texture) { m_MainTex = texture; }

    bool IsTransparent() const { return m_RenderMode == RenderMode::Transparent; }

protected:
    void DestroyNow() override {}

private:
    Color m_Color = Color::white();
    ShaderKind m_Shader = ShaderKind::Lit;
    RenderMode m_RenderMode = RenderMode::Opaque;
    Ref<Texture2D> m_MainTex;
};

}  // namespace engine
