/*
 * Fits the panel to the device's safe area by turning screen pixels into canvas units and using
 * them as offsets on a fully stretched rect. Start caches the rect and sets up the background,
 * then ApplySafeArea does the fitting, again after child changes. Until Start has run there is no
 * cached rect and ApplySafeArea does nothing.
 */
#include "core/ui/TesselCanvas.h"

#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace TSCore::UI {

namespace {
// A notched phone's bands, as fractions of the screen height: the notch on top, the home bar
// below.

float NumberOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}
}  // namespace

void TesselCanvas::Describe(engine::TypeBuilder<TesselCanvas>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_canvas", &TesselCanvas::m_canvas);
    type.Field("m_backgroundImage", &TesselCanvas::m_backgroundImage);
    type.Field("m_bgSprite", &TesselCanvas::m_bgSprite);
    type.Field("m_useTopSafeArea", &TesselCanvas::m_useTopSafeArea);
    type.Field("m_useBottomSafeArea", &TesselCanvas::m_useBottomSafeArea);
    type.Field("m_simulateIphoneX", &TesselCanvas::m_simulateIphoneX);
}

void TesselCanvas::Start() {
    m_rect = GetComponent<engine::RectTransform>();
    if (engine::Image* background = m_backgroundImage.Get()) {
        // Without a sprite the image is switched off instead of being drawn blank.
        if (engine::Texture2D* sprite = m_bgSprite.Get())
            background->SetSprite(sprite);
        else
            background->SetEnabled(false);
    }
    ApplySafeArea();
}

void TesselCanvas::OnTransformChildrenChanged() {
    ApplySafeArea();
}

float TesselCanvas::CanvasHeight() const {
    engine::Canvas* canvas = m_canvas.Get();
    if (!canvas) canvas = GetComponentInParent<engine::Canvas>();
    if (!canvas) return 0;
    const engine::RectTransform* root = canvas->GetComponent<engine::RectTransform>();
    if (!root) return 0;
    // A height of zero or less can mean the layout has not run yet, so it is forced once and the
    // rect read again.
    if (root->rect().height <= 0) engine::Canvas::ForceUpdateCanvases();
    return root->rect().height;
}

void TesselCanvas::ApplySafeArea() {
    engine::RectTransform* rect = m_rect.Get();
    if (!rect) return;
    const float screenHeight = static_cast<float>(engine::Screen::height());
    // The height is a divisor below, so zero must stop here.
    if (screenHeight <= 0) return;
    const float h = CanvasHeight();
    engine::Rect area = engine::Screen::safeArea();
    if (m_simulateIphoneX)
        area = engine::Rect::MinMaxRect(area.xMin(), screenHeight * engine::Screen::NOTCH_BOTTOM_BAND,
                                        area.xMax(), screenHeight * (1 - engine::Screen::NOTCH_TOP_BAND));
    // A value that is not a number means no band on that side (taking the top as 0 would squash
    // the whole UI to nothing).
    const float yMin = NumberOr(area.yMin(), 0);
    const float yMax = NumberOr(area.yMax(), screenHeight);
    const float bottom = yMin / screenHeight * h;
    // The top offset is measured down from the canvas's upper edge, so it is negative. With a 2000
    // pixel screen, a canvas height of 1000 and a safe area from 100 to 1900, bottom is 50 and top
    // is -50. A canvas height of 0 makes both 0, leaving the plain stretch.
    const float top = yMax / screenHeight * h - h;

    // Resetting to the full stretch first keeps repeated calls from depending on earlier offsets,
    // and leaves a switched-off side flush with the canvas.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    if (bottom != 0 && m_useBottomSafeArea) rect->SetOffsetMin({0, bottom});
    if (top != 0 && m_useTopSafeArea) rect->SetOffsetMax({0, top});
}

}  // namespace TSCore::UI
