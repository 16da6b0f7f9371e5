#pragma once
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/content/DataAsset.h"
#include "engine/render/Texture2D.h"

namespace engine {

template <class T>
class TypeBuilder;

// A picture cut from a texture: a rect in its pixels (bottom left origin; a rect of no size is the
// whole texture) and how many of those pixels make one world unit. Authored as a data asset:
//   {"type": "Sprite", "fields": {"m_Texture": {"asset": "Textures/Coin"}, "m_Rect": [0, 0, 32, 32],
//                                 "m_PixelsPerUnit": 32}}
class Sprite final : public DataAsset {
public:
    static void Describe(TypeBuilder<Sprite>& type);

    Texture2D* texture() const { return m_Texture.Get(); }
    void SetTexture(Texture2D* texture) { m_Texture = texture; }
    Rect rect() const { return m_Rect; }
    // Refused with an error when a side is negative or not finite.
    void SetRect(const Rect& rect);
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    // Refused with an error unless above 0.
    void SetPixelsPerUnit(float ppu);

    // The rect actually drawn: the given one kept inside the texture (the whole texture for none).
    Rect TextureRect() const;

protected:
    void DestroyNow() override {}

private:
    Ref<Texture2D> m_Texture;
    Rect m_Rect;
    float m_PixelsPerUnit = 100.0f;
};

}  // namespace engine
