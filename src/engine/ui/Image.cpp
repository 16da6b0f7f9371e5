/*
 * Turns a sprite and a rect into triangles for the canvas's mesh builder. Populate chooses by
 * type: one stretched quad, nine quads with fixed borders, or a part of the picture set by the
 * fill amount, cut straight or as a fan. The setters store a value and mark the canvas so that the
 * mesh is rebuilt. Loaded fill and border values pass through Validate, and the drawing code
 * relies on a fill between 0 and 1.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeBuilder.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMeshBuilder.h"

namespace engine {

void Image::Describe(TypeBuilder<Image>& type) {
    type.Base<Graphic>();
    type.Enum<ImageType>(
        {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
    type.Enum<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                           {"Vertical", FillMethod::Vertical},
                           {"Radial360", FillMethod::Radial360}});
    type.Field("m_Sprite", &Image::m_Sprite);
    type.Field("m_Type", &Image::m_Type);
    type.Field("m_Border", &Image::m_Border);
    type.Field("m_FillMethod", &Image::m_FillMethod);
    type.Field("m_FillAmount", &Image::m_FillAmount);
    type.Field("m_FillOrigin", &Image::m_FillOrigin);
    type.Field("m_FillClockwise", &Image::m_FillClockwise);
    type.AfterLoad(&Image::Validate);
}

// A fill amount that is not finite becomes 1, so the image shows whole, and negative borders
// become 0.
void Image::Validate() {
    m_FillAmount = std::isfinite(m_FillAmount) ? std::clamp(m_FillAmount, 0.0f, 1.0f) : 1.0f;
    m_Border = Vector4(std::max(m_Border.x, 0.0f), std::max(m_Border.y, 0.0f), std::max(m_Border.z, 0.0f),
                       std::max(m_Border.w, 0.0f));
}

void Image::SetSprite(Texture2D* sprite) {
    m_Sprite = sprite;
    SetVerticesDirty();
}
void Image::SetType(ImageType t) {
    m_Type = t;
    SetVerticesDirty();
}
void Image::SetBorder(const Vector4& b) {
    m_Border = b;
    Validate();
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    m_FillMethod = m;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // Unlike Validate, a value that is not finite keeps the current amount, and the comparison
    // below then returns without a rebuild.
    const float a = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : m_FillAmount;
    if (a == m_FillAmount) return;
    m_FillAmount = a;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) {
    m_FillOrigin = origin;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool v) {
    m_FillClockwise = v;
    SetVerticesDirty();
}

void Image::Populate(UIMeshBuilder& builder) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    // Sliced reads the texture's size, so it must not run without a sprite; such an image is drawn
    // as the plain quad at the end.
    if (m_Type == ImageType::Sliced && m_Sprite)
        Sliced(builder, r);
    else if (m_Type == ImageType::Filled)
        Filled(builder, r);
    else
        builder.AddQuad(r, Rect(0, 0, 1, 1), m_Sprite.Get(), m_Color);
}

void Image::Sliced(UIMeshBuilder& builder, const Rect& r) {
    const Texture2D* tex = m_Sprite.Get();
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    float left = m_Border.x, bottom = m_Border.y, right = m_Border.z, top = m_Border.w;
    // A rect smaller than its borders shrinks them in proportion, so the corners never overlap.
    const float sx = left + right > r.width && left + right > 0 ? r.width / (left + right) : 1.0f;
    const float sy = bottom + top > r.height && bottom + top > 0 ? r.height / (bottom + top) : 1.0f;
    // Four cut positions per axis bound the three strips. With borders of 10 and 30 in a rect 20
    // wide, the scale is 0.5 and the inner cuts meet at 5, leaving a middle strip of no width.
    const float xs[4] = {r.xMin(), r.xMin() + left * sx, r.xMax() - right * sx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom * sy, r.yMax() - top * sy, r.yMax()};
    // Texture cuts use the unscaled borders, so shrunken corners still show their whole part of
    // the picture: a border of 16 on a 64-pixel texture cuts at 0.25.
    const float us[4] = {0, left / tw, 1 - right / tw, 1};
    const float vs[4] = {0, bottom / th, 1 - top / th, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            builder.AddQuad(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]),
                            Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]), m_Sprite.Get(), m_Color);
}

// Rect and texture coordinates are cut by the same fraction, so the picture is revealed rather
// than squeezed.
void Image::Filled(UIMeshBuilder& builder, const Rect& r) {
    const float f = m_FillAmount;
    if (f <= 0) return;
    Texture2D* tex = m_Sprite.Get();
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) {
        const bool horizontal = m_FillMethod == FillMethod::Horizontal;
        // Origin 1 fills from the right or top; any other value fills from the left or bottom. The
        // radial fill does not read it.
        const bool fromEnd = m_FillOrigin == 1;
        Rect q = r, uv(0, 0, 1, 1);
        if (horizontal) {
            q.width = r.width * f, uv.width = f;
            // The texture window moves with the quad: a width of 200 filled to 0.25 from the right
            // keeps the last 50 units and texture coordinates 0.75 to 1.
            if (fromEnd) q.x = r.xMax() - q.width, uv.x = 1 - f;
        } else {
            q.height = r.height * f, uv.height = f;
            if (fromEnd) q.y = r.yMax() - q.height, uv.y = 1 - f;
        }
        builder.AddQuad(q, uv, tex, m_Color);
        return;
    }
    // Radial: a fan from the centre to the rect's outline, from the top, through each corner passed.
    const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    auto onOutline = [&](float t) {
        // t in 0..1 around the outline by angle, 0 at the top centre, clockwise.
        const float a = t * 6.28318530718f;
        const float dx = std::sin(a), dy = std::cos(a);
        const float hx = r.width * 0.5f, hy = r.height * 0.5f;
        // The distances to the vertical and horizontal sides are compared and the nearer one is
        // the outline. A direction almost parallel to a side gets a huge distance instead of a
        // division by zero, so the other side wins. In a 100 by 100 rect, t = 0.125 gives 50 /
        // 0.7071 = 70.7, which lands on the top right corner.
        const float kx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
        const float ky = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
        const float k = std::min(kx, ky);
        return Vector2{c.x + dx * k, c.y + dy * k};
    };
    // A rect without width or height maps to 0 on that axis instead of dividing by zero.
    auto uvOf = [&](const Vector2& p) {
        return Vector2{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
    };
    // Corners sit at these fractions of the turn when the rect is square; for others, by their angle.
    float corners[4];
    for (int i = 0; i < 4; ++i) {
        const float x = (i == 0 || i == 1) ? r.width * 0.5f : -r.width * 0.5f;
        const float y = (i == 0 || i == 3) ? r.height * 0.5f : -r.height * 0.5f;
        // The arguments are x then y, so the angle starts at the top and runs clockwise like
        // onOutline's t. A square gives 0.125, 0.375, 0.625 and 0.875; a 200 by 100 rect has its
        // first corner at about 0.176.
        float a = std::atan2(x, y) / 6.28318530718f;
        if (a < 0) a += 1;
        corners[i] = a;
    }
    // The fan joins each point to the one before it, so the corners must be visited in ascending
    // order.
    std::sort(corners, corners + 4);
    float prev = 0;
    Vector2 prevPoint = onOutline(0);
    // Adds the triangle from the centre over the outline between the previous point and t, then
    // moves the previous point on.
    auto emit = [&](float t) {
        Vector2 p = onOutline(t);
        Vector2 tri[3] = {c, prevPoint, p};
        // The walk itself is always clockwise; the other direction mirrors each triangle about the
        // centre. prevPoint stays unmirrored for the next step.
        if (!m_FillClockwise)
            for (Vector2& v : tri) v.x = 2 * c.x - v.x;
        // Taken after mirroring, so the picture keeps its orientation and only the revealed part
        // changes sides.
        Vector2 uv[3] = {uvOf(tri[0]), uvOf(tri[1]), uvOf(tri[2])};
        // Mirroring reverses the winding, and swapping two vertices restores it.
        if (!m_FillClockwise) std::swap(tri[1], tri[2]), std::swap(uv[1], uv[2]);
        builder.AddTriangle(tri, uv, tex, m_Color);
        prevPoint = p;
        prev = t;
    };
    // Stopping at the corners keeps triangles from cutting across them. A square filled to 0.5
    // emits 0.125 and 0.375 here and 0.5 below, three triangles in all.
    for (float corner : corners)
        if (corner > prev && corner < f) emit(corner);
    // Closes the fan at the fill edge; a corner lying exactly at f is left to this call by the
    // strict comparison above.
    emit(f);
}

}  // namespace engine
