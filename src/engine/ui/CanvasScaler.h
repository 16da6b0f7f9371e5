#pragma once
#include "engine/base/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

// Picks its canvas's scale factor. Constant pixel size: the authored factor. Scale with screen size:
// from the reference resolution; "match width or height" blends the width and height ratios
// logarithmically by `matchWidthOrHeight` (0 width, 1 height), "expand" takes the smaller ratio so
// the whole reference area stays on screen.
class CanvasScaler final : public Behaviour {
public:
    static void Describe(TypeBuilder<CanvasScaler>& type);

    ScaleMode uiScaleMode() const { return m_UiScaleMode; }
    void SetUiScaleMode(ScaleMode mode);
    float scaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float factor);
    Vector2 referenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(const Vector2& resolution);
    ScreenMatchMode screenMatchMode() const { return m_ScreenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode);
    float matchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);

    // The factor for a screen of that many pixels; never 0 or less.
    float ScaleFor(float screenWidth, float screenHeight) const;

private:
    void Changed();

    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    float m_ScaleFactor = 1.0f;
    Vector2 m_ReferenceResolution{800, 600};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0.0f;
};

}  // namespace engine
