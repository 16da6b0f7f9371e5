/*
 * Describes a rectangular cut of a texture and its scale, and works out the part that can really
 * be drawn. The same two check functions serve the field descriptions and the setters, so authored
 * and scripted values obey one rule. TextureRect() fits the stored rect to the texture at each
 * call, so a rect may be set before the texture.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {

// An empty string means accepted. Zero sides pass because they select the whole texture, and x and
// y may be any finite number.
std::string CheckRect(const Rect& r) {
    const bool finite =
        std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
    return finite && r.width >= 0 && r.height >= 0 ? std::string() : std::string("sides must be 0 or more");
}

std::string CheckPixelsPerUnit(const float& v) {
    return std::isfinite(v) && v > 0.0f ? std::string() : fmt::format("must be above 0, got {}", v);
}

}  // namespace

void Sprite::Describe(TypeBuilder<Sprite>& type) {
    type.Base<DataAsset>();
    type.Field("m_Texture", &Sprite::m_Texture);
    type.Field("m_Rect", &Sprite::m_Rect, &CheckRect);
    type.Field("m_PixelsPerUnit", &Sprite::m_PixelsPerUnit, &CheckPixelsPerUnit);
}

void Sprite::SetRect(const Rect& rect) {
    const std::string why = CheckRect(rect);
    if (!why.empty()) {
        Debug::LogError("Sprite rect not changed: " + why + ".");
        return;
    }
    m_Rect = rect;
}

void Sprite::SetPixelsPerUnit(float ppu) {
    const std::string why = CheckPixelsPerUnit(ppu);
    if (!why.empty()) {
        Debug::LogError("Sprite pixels per unit not changed: " + why + ".");
        return;
    }
    m_PixelsPerUnit = ppu;
}

Rect Sprite::TextureRect() const {
    const Texture2D* t = texture();
    if (!t) return Rect(0, 0, 0, 0);
    const auto tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
    // One zero side is enough to select the whole texture.
    if (m_Rect.width <= 0 || m_Rect.height <= 0) return Rect(0, 0, tw, th);
    // Corners are clamped, not sizes. In a 64 x 64 texture the rect (48, -8, 32, 32) has corners
    // (48, 0) and (64, 24) and becomes (48, 0, 16, 24). A rect entirely outside collapses onto an
    // edge, with at least one side of 0.
    const float x0 = std::clamp(m_Rect.x, 0.0f, tw), y0 = std::clamp(m_Rect.y, 0.0f, th);
    const float x1 = std::clamp(m_Rect.x + m_Rect.width, 0.0f, tw),
                y1 = std::clamp(m_Rect.y + m_Rect.height, 0.0f, th);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
