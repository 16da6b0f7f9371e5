#pragma once
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Mesh;
class Texture2D;
class Transform;

// Collects a canvas's triangles in drawing order, in target pixels. Consecutive primitives with
// the same texture and colour share one batch (one mesh, one draw); a change of either starts the
// next. Batches and their meshes are reused between rebuilds, so a rebuild of a canvas that kept
// its shape allocates nothing. Primitives are clipped to the current clip rect (a RectMask2D).
class UIMeshBuilder {
public:
    struct Batch {
        std::unique_ptr<Mesh> mesh;
        Ref<Texture2D> texture;
        Color color;
    };

    UIMeshBuilder();
    ~UIMeshBuilder();

    void Begin();
    // Ends the last batch: every mesh in use is marked changed.
    void End();

    // Where the next primitives come from and how they look.
    void SetTransform(const Transform* t) { m_transform = t; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    // A control's state colour, multiplied into the graphic's own.
    void SetTint(const Color& tint) { m_tint = tint; }
    void SetClip(bool clip, const Rect& pixels) { m_clip = clip, m_clipRect = pixels; }
    // An effect pass (an outline's copy): primitives move by the offset and take the colour.
    void SetEffect(bool on, const Vector2& offset, const Color& color) {
        m_effect = on, m_effectOffset = offset, m_effectColor = color;
    }
    bool effect() const { return m_effect; }

    // An axis-aligned quad in the element's local units, with its texture coordinates.
    void AddQuad(const Rect& local, const Rect& uv, Texture2D* texture, const Color& color);
    // A triangle, clockwise as seen on screen.
    void AddTriangle(const Vector2 p[3], const Vector2 uv[3], Texture2D* texture, const Color& color);

    size_t batchCount() const { return m_used; }
    const Batch& batch(size_t i) const { return m_batches[i]; }

private:
    Batch& BatchFor(Texture2D* texture, const Color& color);

    std::vector<Batch> m_batches;
    size_t m_used = 0;
    const Transform* m_transform = nullptr;
    float m_alpha = 1.0f;
    Color m_tint = Color::white();
    bool m_clip = false;
    Rect m_clipRect;
    bool m_effect = false;
    Vector2 m_effectOffset;
    Color m_effectColor;
};

}  // namespace engine
