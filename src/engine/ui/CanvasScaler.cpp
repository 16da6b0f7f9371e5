/*
 * Turns the authored scaling settings into one factor for a given screen size. The setters store a
 * value and mark the canvas on the same object for layout, while ScaleFor computes the factor from
 * the current fields on each call and keeps no result. Loaded fields get no check here, so
 * ScaleFor guards against bad ones itself.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& type) {
    type.Base<Behaviour>();
    type.Enum<ScaleMode>({{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                          {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    type.Enum<ScreenMatchMode>(
        {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight}, {"Expand", ScreenMatchMode::Expand}});
    type.Field("m_UiScaleMode", &CanvasScaler::m_UiScaleMode);
    type.Field("m_ScaleFactor", &CanvasScaler::m_ScaleFactor);
    type.Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution);
    type.Field("m_ScreenMatchMode", &CanvasScaler::m_ScreenMatchMode);
    type.Field("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight);
}

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    m_UiScaleMode = mode;
    Changed();
}
void CanvasScaler::SetScaleFactor(float factor) {
    m_ScaleFactor = factor;
    Changed();
}
void CanvasScaler::SetReferenceResolution(const Vector2& resolution) {
    m_ReferenceResolution = resolution;
    Changed();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
    m_ScreenMatchMode = mode;
    Changed();
}
void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_MatchWidthOrHeight = std::clamp(match, 0.0f, 1.0f);
    Changed();
}

void CanvasScaler::Changed() {
    if (auto* canvas = GetComponent<Canvas>()) canvas->SetLayoutDirty();
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    // A bad authored value (0, negative, not a number) would collapse the whole canvas: fall back to 1.
    auto sane = [](float f) { return std::isfinite(f) && f > 1e-4f ? f : 1.0f; };
    if (m_UiScaleMode == ScaleMode::ConstantPixelSize) return sane(m_ScaleFactor);
    // Written as negated comparisons so that a NaN side also ends here, before the divisions.
    if (!(m_ReferenceResolution.x > 0) || !(m_ReferenceResolution.y > 0)) return 1.0f;
    const float rw = screenWidth / m_ReferenceResolution.x, rh = screenHeight / m_ReferenceResolution.y;
    if (m_ScreenMatchMode == ScreenMatchMode::Expand) return sane(std::min(rw, rh));
    const float match = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
    // Averaging logarithms makes doubling and halving cancel out: 1600x300 against 800x600 gives
    // ratios 2 and 0.5, and a match of 0.5 yields 1, not the 1.25 of a plain average. A zero
    // screen side gives 0 or NaN here, which becomes 1.
    return sane(std::exp2(std::log2(rw) * (1 - match) + std::log2(rh) * match));
}

}  // namespace engine
