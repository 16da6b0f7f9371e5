#pragma once
#include <memory>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite as a quad in the object's x-y plane, centred on it, facing -z, one world unit per
// `pixelsPerUnit` pixels; the texture is the sprite's, tinted by `color` (times the material's
// colour). Always blended: a fade lowers the tint's alpha. Without a material it uses an unlit
// transparent white one.
class SpriteRenderer final : public Renderer {
public:
    static void Describe(TypeBuilder<SpriteRenderer>& type);

    Sprite* sprite() const { return m_Sprite.Get(); }
    void SetSprite(Sprite* sprite) { m_Sprite = sprite; }
    Color color() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }

    Mesh* RenderMesh() override;
    Color DrawColor(const Material& material) const override;
    Texture2D* DrawTexture(const Material& material) const override;
    bool DrawTransparent(const Material&) const override { return true; }

    // The shared unlit, transparent white material effects renderers fall back on.
    static Material* DefaultMaterial();

protected:
    void Awake() override;

private:
    Ref<Sprite> m_Sprite;
    Color m_Color = Color::white();
    std::unique_ptr<Mesh> m_mesh;
    // What the quad was made from, so it is remade only when one of these changes.
    const Sprite* m_builtSprite = nullptr;
    Rect m_builtRect;
    float m_builtPpu = 0;
    int m_builtWidth = 0, m_builtHeight = 0;
};

}  // namespace engine
