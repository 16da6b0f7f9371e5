#pragma once
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

namespace TSGameplay {

class Spline;

// Draws a spline as a line of `m_accuracy` + 1 points through GetPoint(k / m_accuracy), set up when
// it starts; with `m_updateInRealtime` the points are taken again every physics step, so a spline
// that moves or is edited while the game runs stays drawn where it is.
class SplineDrawer : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<SplineDrawer>& type);

    // The line it draws; null before it started or without a spline.
    engine::LineRenderer* LineRender() const { return m_lineRender.Get(); }

    // Settings, in content order.
    bool m_updateInRealtime = false;
    engine::Ref<Spline> m_spline;
    // Copied under the drawer when set; else a child "LineRender" is made.
    engine::Ref<engine::LineRenderer> m_lineTemplate;
    engine::Ref<engine::Material> m_lineMat;
    engine::AnimationCurve m_lineCurve;
    float m_accuracy = 100.0f;  // samples per spline; negative: no points

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void Rebuild();

    engine::Ref<engine::LineRenderer> m_lineRender;
    std::vector<engine::Vector3> m_samples;  // kept for its capacity
};

}  // namespace TSGameplay
