/*
 * Eases an interface element from an offset, scaled or faded pose into its authored one each time
 * it is enabled. Awake records the authored values, OnEnable sets the starting pose and starts
 * Play, and Play feeds an eased factor to Pose, where 0 is the start and 1 the authored look.
 * Disabling cuts this short and restores the authored pose.
 */
#include "game/EaseIn.h"

#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/motion/TweenRoutines.h"

namespace {

std::string CheckSeconds(const float& seconds) {
    // The finite test is needed because infinity would pass the comparison with 0.
    return std::isfinite(seconds) && seconds >= 0 ? std::string() : "must be 0 or more seconds";
}

std::string CheckScale(const float& share) {
    return std::isfinite(share) && share >= 0 ? std::string() : "must be a share of 0 or more";
}

}  // namespace

void EaseIn::Describe(engine::TypeBuilder<EaseIn>& type) {
    type.Base<engine::Behaviour>();
    TSGameplay::TSEase::RegisterTypeNames();  // for m_ease
    type.Field("m_slideFrom", &EaseIn::m_slideFrom);
    type.Field("m_scaleFrom", &EaseIn::m_scaleFrom, &CheckScale);
    type.Field("m_fade", &EaseIn::m_fade);
    type.Field("m_delay", &EaseIn::m_delay, &CheckSeconds);
    type.Field("m_duration", &EaseIn::m_duration, &CheckSeconds);
    type.Field("m_ease", &EaseIn::m_ease);
    type.Field("m_unscaledTime", &EaseIn::m_unscaledTime);
}

void EaseIn::Awake() {
    // The authored pose is where every easing ends.
    m_rect = GetComponent<engine::RectTransform>();
    if (m_rect) m_authoredPosition = m_rect->anchoredPosition();
    m_authoredScale = transform()->localScale();
    if (auto* group = GetComponent<engine::CanvasGroup>())
        m_authoredAlpha = group->alpha();
    else if (auto* graphic = GetComponent<engine::Graphic>())
        m_authoredAlpha = graphic->color().a;
}

void EaseIn::OnEnable() {
    // The starting pose is set before the coroutine, so the element does not show at its authored
    // place during m_delay.
    Pose(0.0f);
    m_settled = false;
    StartCoroutine(Play());
}

void EaseIn::OnDisable() {
    // Shown again, it starts over from the authored pose rather than from half way.
    StopAllCoroutines();
    Pose(1.0f);
    m_settled = true;
}

void EaseIn::Pose(float at) {
    // A part left at its neutral value is not written, so other code may drive it. For at = 0.25,
    // a slide from (0, -100) leaves an offset of -75, and a scale from 0.5 gives 0.625 of the
    // authored one.
    if (m_rect && m_slideFrom != engine::Vector2::zero())
        m_rect->SetAnchoredPosition(m_authoredPosition + m_slideFrom * (1.0f - at));
    if (m_scaleFrom != 1.0f)
        transform()->SetLocalScale(m_authoredScale * (m_scaleFrom + (1.0f - m_scaleFrom) * at));
    if (m_fade) SetAlpha(m_authoredAlpha * (at < 0.0f ? 0.0f : (at > 1.0f ? 1.0f : at)));
}

void EaseIn::SetAlpha(float alpha) {
    // The group comes before the graphic, as in Awake, so the alpha goes back to the kind of
    // component it was read from.
    if (auto* group = GetComponent<engine::CanvasGroup>())
        group->SetAlpha(alpha);
    else if (auto* graphic = GetComponent<engine::Graphic>()) {
        engine::Color c = graphic->color();
        c.a = alpha;
        graphic->SetColor(c);
    }
}

engine::Routine EaseIn::Play() {
    if (m_delay > 0.0f) {
        if (m_unscaledTime)
            co_await engine::WaitForSecondsRealtime{m_delay};
        else
            co_await engine::WaitForSeconds{m_delay};
    }
    // One eased factor drives every part; unclamped, so a back or elastic ease overshoots its
    // place and settles on it. The fade keeps within clear and authored.
    co_await TSGameplay::TweenRoutines::LerpFloat(
        0.0f, 1.0f, m_duration, [this](float k) { Pose(k); }, nullptr, m_ease, /*clamp=*/false,
        m_unscaledTime);
    Pose(1.0f);
    m_settled = true;
}
