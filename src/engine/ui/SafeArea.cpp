#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

// A share of the screen, 0..1; an edge that is not a number stays at the screen's (`fallback`).
float Share(float pixels, float size, float fallback) {
    const float share = pixels / size;
    return std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : fallback;
}

}  // namespace

void SafeArea::Describe(TypeBuilder<SafeArea>& type) {
    type.Base<Behaviour>();
    type.Field("m_ConformX", &SafeArea::m_ConformX);
    type.Field("m_ConformY", &SafeArea::m_ConformY);
}

void SafeArea::SetConformX(bool v) {
    m_ConformX = v;
    m_fitted = false;
    Refresh();
}

void SafeArea::SetConformY(bool v) {
    m_ConformY = v;
    m_fitted = false;
    Refresh();
}

void SafeArea::OnEnable() {
    m_fitted = false;
    Refresh();
}

void SafeArea::Update() {
    Refresh();
}

void SafeArea::Refresh() {
    if (!IsLive()) return;
    RectTransform* rt = GetComponent<RectTransform>();
    const int width = Screen::width(), height = Screen::height();
    if (!rt || width <= 0 || height <= 0) return;
    const Rect area = Screen::safeArea();
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    Vector2 lo{0, 0}, hi{1, 1};
    if (m_ConformX) lo.x = Share(area.xMin(), w, 0), hi.x = Share(area.xMax(), w, 1);
    if (m_ConformY) lo.y = Share(area.yMin(), h, 0), hi.y = Share(area.yMax(), h, 1);
    // An area turned inside out would give the panel a negative size: it keeps the screen's.
    if (hi.x < lo.x) lo.x = 0, hi.x = 1;
    if (hi.y < lo.y) lo.y = 0, hi.y = 1;
    // Compared as fitted, so a steady frame leaves the layout alone.
    if (m_fitted && lo == m_fittedMin && hi == m_fittedMax) return;
    m_fitted = true;
    m_fittedMin = lo, m_fittedMax = hi;
    rt->SetAnchorMin(lo);
    rt->SetAnchorMax(hi);
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
}

}  // namespace engine
