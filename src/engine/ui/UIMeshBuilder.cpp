/*
 * Converts quads and triangles from an element's local units into meshes grouped by texture and
 * colour. A rebuild runs from Begin to End; in between, the setters establish the transform, tint,
 * alpha, clip and effect that apply to the primitives added after them. Each add call works out
 * the final colour, transforms the corners, rejects or clips, and only then asks BatchFor for a
 * mesh, so a dropped primitive never opens an empty batch. The first m_used entries of m_batches
 * are live; the rest wait for reuse.
 */
#include "engine/ui/UIMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace

// Defined here, where Mesh is a complete type: the header only declares it, and destroying a
// unique_ptr to it needs the full definition.
UIMeshBuilder::UIMeshBuilder() = default;
UIMeshBuilder::~UIMeshBuilder() = default;

void UIMeshBuilder::Begin() {
    for (size_t i = 0; i < m_used; ++i) {
        Mesh& m = *m_batches[i].mesh;
        // Clearing keeps the vectors' capacity, which the next rebuild fills again.
        m.vertices.clear();
        m.uv.clear();
        m.triangles.clear();
    }
    m_used = 0;
    // Until SetTransform is called, added primitives are dropped.
    m_transform = nullptr;
    m_alpha = 1.0f;
    m_tint = Color::white();
    m_clip = false;
}

void UIMeshBuilder::End() {
    for (size_t i = 0; i < m_used; ++i) m_batches[i].mesh->MarkChanged();
}

// Looks only at the last batch, because joining an earlier one would change the drawing order:
// textures A, B, A make three batches. The reference holds only until the next call, as growing
// the vector can move its batches.
UIMeshBuilder::Batch& UIMeshBuilder::BatchFor(Texture2D* texture, const Color& color) {
    if (m_used > 0) {
        Batch& last = m_batches[m_used - 1];
        if (last.texture.Get() == texture && last.color == color) return last;
    }
    if (m_used == m_batches.size()) {
        m_batches.push_back(Batch{std::make_unique<Mesh>(), nullptr, Color::white()});
        m_batches.back().mesh->name = "UI batch";
    }
    Batch& b = m_batches[m_used++];
    b.mesh->vertices.clear();
    b.mesh->uv.clear();
    b.mesh->triangles.clear();
    b.texture = texture;
    b.color = color;
    return b;
}

void UIMeshBuilder::AddQuad(const Rect& area, const Rect& uv, Texture2D* texture, const Color& color) {
    // Written as a negated comparison so that a NaN size is refused too.
    if (!m_transform || !(area.width > 0) || !(area.height > 0)) return;
    Rect local = area;
    Color c = color;
    if (m_effect) {
        local.x += m_effectOffset.x, local.y += m_effectOffset.y;
        // An effect replaces the graphic's colour and skips the tint, but keeps its transparency:
        // a quad alpha of 0.5, an effect alpha of 0.5 and a group alpha of 0.5 give 0.125.
        c = Color(m_effectColor.r, m_effectColor.g, m_effectColor.b, m_effectColor.a * color.a);
    }
    if (!m_effect) c *= m_tint;
    c.a *= m_alpha;
    if (c.a <= 0) return;
    // Two opposite corners are enough only because elements stay axis-aligned.
    Vector3 p0 = m_transform->TransformPoint({local.xMin(), local.yMin(), 0});
    Vector3 p2 = m_transform->TransformPoint({local.xMax(), local.yMax(), 0});
    // A corner that is no number (a scale or offset set from code) would get the whole batch,
    // and every graphic in it, refused for drawing: this quad alone is left out.
    if (!Finite(p0) || !Finite(p2) || !Finite(uv)) return;
    Rect t = uv;
    if (m_clip) {
        // UI elements are axis-aligned on screen: clip in pixels and move the UVs with the edges.
        const float w = p2.x - p0.x, h = p2.y - p0.y;
        // The texture coordinates below are divided by these sizes, so both must be positive.
        if (w <= 0 || h <= 0) return;
        const float x0 = std::max(p0.x, m_clipRect.xMin()), x1 = std::min(p2.x, m_clipRect.xMax());
        const float y0 = std::max(p0.y, m_clipRect.yMin()), y1 = std::min(p2.y, m_clipRect.yMax());
        if (x0 >= x1 || y0 >= y1) return;
        // A quad from x 0 to 100 with u from 0 to 1, clipped at 25, starts at u 0.25: the image is
        // cut, not squeezed.
        t = Rect::MinMaxRect(uv.xMin() + uv.width * (x0 - p0.x) / w, uv.yMin() + uv.height * (y0 - p0.y) / h,
                             uv.xMin() + uv.width * (x1 - p0.x) / w, uv.yMin() + uv.height * (y1 - p0.y) / h);
        p0.x = x0, p0.y = y0, p2.x = x1, p2.y = y1;
    }
    Mesh& m = *BatchFor(texture, c).mesh;
    // Indices count from the start of the mesh, which may already hold earlier primitives: with 8
    // vertices present, the quad uses 8, 9, 10 and 8, 10, 11.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({p0.x, p0.y, 0});
    m.vertices.push_back({p0.x, p2.y, 0});
    m.vertices.push_back({p2.x, p2.y, 0});
    m.vertices.push_back({p2.x, p0.y, 0});
    m.uv.push_back({t.xMin(), t.yMin()});
    m.uv.push_back({t.xMin(), t.yMax()});
    m.uv.push_back({t.xMax(), t.yMax()});
    m.uv.push_back({t.xMax(), t.yMin()});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
}

void UIMeshBuilder::AddTriangle(const Vector2 p[3], const Vector2 uv[3], Texture2D* texture,
                                const Color& color) {
    if (!m_transform) return;
    Color c = color;
    Vector2 shift{0, 0};
    if (m_effect) {
        shift = m_effectOffset;
        c = Color(m_effectColor.r, m_effectColor.g, m_effectColor.b, m_effectColor.a * color.a);
    }
    if (!m_effect) c *= m_tint;
    c.a *= m_alpha;
    if (c.a <= 0) return;
    Vector3 w[3];
    for (int i = 0; i < 3; ++i) {
        w[i] = m_transform->TransformPoint({p[i].x + shift.x, p[i].y + shift.y, 0});
        // All three corners are checked before anything is appended, so a refused triangle leaves
        // no stray vertices behind.
        if (!Finite(w[i]) || !std::isfinite(uv[i].x) || !std::isfinite(uv[i].y)) return;
    }
    if (m_clip) {
        // Triangles (radial fills) are kept whole or dropped: one fully outside the mask goes.
        const float minX = std::min({w[0].x, w[1].x, w[2].x}), maxX = std::max({w[0].x, w[1].x, w[2].x});
        const float minY = std::min({w[0].y, w[1].y, w[2].y}), maxY = std::max({w[0].y, w[1].y, w[2].y});
        // The test uses the bounding box, so a slanted triangle near a corner of the mask may be
        // kept although no part of it lies inside.
        if (maxX <= m_clipRect.xMin() || minX >= m_clipRect.xMax() || maxY <= m_clipRect.yMin() ||
            minY >= m_clipRect.yMax())
            return;
    }
    Mesh& m = *BatchFor(texture, c).mesh;
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i < 3; ++i) {
        m.vertices.push_back({w[i].x, w[i].y, 0});
        m.uv.push_back(uv[i]);
        m.triangles.push_back(base + static_cast<uint32_t>(i));
    }
}

}  // namespace engine
