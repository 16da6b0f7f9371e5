/*
 * Turns a sprite into a textured quad and supplies the tint and texture it is drawn with.
 * RenderMesh compares the sprite's present values with those the last quad was made from and
 * refills the mesh only on a difference. Colour is kept out of the mesh and multiplied in by
 * DrawColor, so a fade causes no rebuild. Awake puts in the shared fallback material when the
 * renderer has none.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/content/TypeBuilder.h"

namespace engine {

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& type) {
    type.Base<Renderer>();
    type.Field("m_Sprite", &SpriteRenderer::m_Sprite);
    type.Field("m_Color", &SpriteRenderer::m_Color);
}

Material* SpriteRenderer::DefaultMaterial() {
    // Never destroyed: renderers may refer to it until the very end.
    static Material* material = [] {
        auto* m = new Material();
        m->name = "Default-Sprite";
        m->SetShader(ShaderKind::Unlit);
        m->SetRenderMode(RenderMode::Transparent);
        return m;
    }();
    return material;
}

void SpriteRenderer::Awake() {
    if (sharedMaterials().empty()) SetSharedMaterial(DefaultMaterial());
}

Color SpriteRenderer::DrawColor(const Material& material) const {
    const Color m = material.color();
    return Color(m.r * m_Color.r, m.g * m_Color.g, m.b * m_Color.b, m.a * m_Color.a);
}

Texture2D* SpriteRenderer::DrawTexture(const Material& material) const {
    const Sprite* s = m_Sprite.Get();
    return s && s->texture() ? s->texture() : material.mainTexture();
}

Mesh* SpriteRenderer::RenderMesh() {
    const Sprite* s = m_Sprite.Get();
    if (!s || !s->texture()) return nullptr;
    const Texture2D& t = *s->texture();
    const Rect r = s->TextureRect();
    // The mesh from an earlier build stays in m_mesh, so it can be returned unchanged if the same
    // sprite becomes drawable again.
    if (r.width <= 0 || r.height <= 0) return nullptr;
    // The sprite's address alone is not enough: its rect, scale or texture size may change behind
    // the same pointer.
    if (m_mesh && m_builtSprite == s && m_builtRect == r && m_builtPpu == s->pixelsPerUnit() &&
        m_builtWidth == t.width() && m_builtHeight == t.height())
        return m_mesh.get();
    if (!m_mesh) {
        m_mesh = std::make_unique<Mesh>();
        m_mesh->name = "Sprite";
    }
    // A 100x50 pixel rect at 100 pixels per unit gives hx 0.5 and hy 0.25, a quad of 1 by 0.5
    // units.
    const float hx = r.width / s->pixelsPerUnit() * 0.5f, hy = r.height / s->pixelsPerUnit() * 0.5f;
    const auto tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    // Half a texel in from the rect's edges: linear filtering then never blends in the
    // neighbouring cell of an atlas, or the far side of a repeating texture.
    const float ix = std::min(0.5f, r.width * 0.5f), iy = std::min(0.5f, r.height * 0.5f);
    // For x 0 and width 64 in a texture 128 wide, u runs from 0.5/128 to 63.5/128. A rect under
    // one pixel wide gets its centre for both ends, so u0 never passes u1.
    const float u0 = (r.x + ix) / tw, u1 = (r.x + r.width - ix) / tw, v0 = (r.y + iy) / th,
                v1 = (r.y + r.height - iy) / th;
    Mesh& m = *m_mesh;
    m.vertices = {{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}};
    m.normals.assign(4, Vector3(0, 0, -1));
    m.uv = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    m.triangles = {0, 1, 2, 0, 2, 3};  // clockwise as seen from -z
    m.MarkChanged();
    m_builtSprite = s;
    m_builtRect = r;
    m_builtPpu = s->pixelsPerUnit();
    m_builtWidth = t.width();
    m_builtHeight = t.height();
    return m_mesh.get();
}

}  // namespace engine
