#pragma once
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector4.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A rect painted with a colour, or a sprite tinted by it. Sliced: the border (left, bottom, right,
// top, in sprite pixels) keeps its size and the middle stretches. Filled: only `fillAmount` (0..1)
// of the rect shows, from the origin (horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
// radial: from the top, clockwise unless told otherwise).
class Image final : public Graphic {
public:
    static void Describe(TypeBuilder<Image>& type);

    Texture2D* sprite() const { return m_Sprite.Get(); }
    void SetSprite(Texture2D* sprite);
    ImageType type() const { return m_Type; }
    void SetType(ImageType t);
    Vector4 border() const { return m_Border; }
    void SetBorder(const Vector4& b);
    FillMethod fillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount);
    int fillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool v);

    void Populate(UIMeshBuilder& builder) override;

private:
    void Validate();
    void Sliced(UIMeshBuilder& builder, const Rect& r);
    void Filled(UIMeshBuilder& builder, const Rect& r);

    Ref<Texture2D> m_Sprite;
    ImageType m_Type = ImageType::Simple;
    Vector4 m_Border{0, 0, 0, 0};
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
};

}  // namespace engine
