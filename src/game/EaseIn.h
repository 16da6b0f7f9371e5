#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "gameplay/motion/TSEase.h"

// Eases a piece of UI in each time it is shown: it slides from an offset to its authored place,
// grows from a share of its authored scale and fades from clear to its authored alpha (through
// the CanvasGroup beside it, else its Graphic). It runs on the unscaled clock unless told
// otherwise, since an end screen may open while the game is slowed or stopped.
namespace engine {
class RectTransform;
}

class EaseIn : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<EaseIn>& type);

    // Whether the easing has finished (or not begun because nothing eases).
    bool settled() const { return m_settled; }

    // Settings.
    engine::Vector2 m_slideFrom;  // offset from the authored anchored position
    float m_scaleFrom = 1.0f;     // share of the authored scale it grows from; 1: no pop
    bool m_fade = false;
    float m_delay = 0.0f;
    float m_duration = 0.35f;
    TSGameplay::TSEase::Type m_ease = TSGameplay::TSEase::Type::OUT_CUBIC;
    bool m_unscaledTime = true;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Play();
    // Puts the element where the easing starts (0) or ends (1).
    void Pose(float at);
    void SetAlpha(float alpha);

    engine::Ref<engine::RectTransform> m_rect;
    engine::Vector2 m_authoredPosition;
    engine::Vector3 m_authoredScale{1.0f, 1.0f, 1.0f};
    float m_authoredAlpha = 1.0f;
    bool m_settled = true;
};
