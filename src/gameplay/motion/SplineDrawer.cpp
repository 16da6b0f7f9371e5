/*
 * Turns a spline into the points of a line renderer. Start obtains the renderer, from a template
 * or built on a new child, and hands over to Rebuild, which samples the spline and replaces the
 * line's points; FixedUpdate repeats only that second half. Points are passed on in whichever
 * frame the spline answers in, with no conversion here.
 */
#include "gameplay/motion/SplineDrawer.h"

#include <cmath>
#include <string>

#include "engine/base/Debug.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "gameplay/motion/Spline.h"

namespace TSGameplay {

namespace {
// A line of more points than this is a typo, not a drawing; it would also never end counting in
// floats.
constexpr float MAX_ACCURACY = 100000.0f;

// An empty string means the value is accepted. NaN needs the isfinite test, since comparing it
// with the limit is false. Zero and negative values pass.
std::string CheckAccuracy(const float& accuracy) {
    if (!std::isfinite(accuracy) || accuracy > MAX_ACCURACY) return "must be a number up to 100000";
    return {};
}
}  // namespace

void SplineDrawer::Describe(engine::TypeBuilder<SplineDrawer>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_updateInRealtime", &SplineDrawer::m_updateInRealtime);
    type.Field("m_spline", &SplineDrawer::m_spline);
    type.Field("m_lineTemplate", &SplineDrawer::m_lineTemplate);
    type.Field("m_lineMat", &SplineDrawer::m_lineMat);
    type.Field("m_lineCurve", &SplineDrawer::m_lineCurve);
    type.Field("m_accuracy", &SplineDrawer::m_accuracy, &CheckAccuracy);
}

void SplineDrawer::Start() {
    if (!m_spline) {
        engine::Debug::LogError("Spline is null");
        return;
    }
    // The material and width curve settings apply only to a line built here; a template's copy
    // keeps its own.
    if (m_lineTemplate) {
        m_lineRender = engine::Instantiate(m_lineTemplate.Get(), transform());
    } else {
        engine::GameObject* child = engine::GameObject::Create("LineRender");
        child->transform()->SetParent(transform(), false);
        engine::LineRenderer* line = child->AddComponent<engine::LineRenderer>();
        if (m_lineMat) line->SetSharedMaterial(m_lineMat.Get());
        line->SetWidthCurve(m_lineCurve);
        m_lineRender = line;
    }
    Rebuild();
}

void SplineDrawer::FixedUpdate() {
    if (m_updateInRealtime) Rebuild();
}

void SplineDrawer::Rebuild() {
    // Either is null when Start gave up early, so realtime updates then do nothing.
    Spline* spline = m_spline.Get();
    engine::LineRenderer* line = m_lineRender.Get();
    if (spline == nullptr || line == nullptr) return;
    m_samples.clear();
    // Checked again because code can change the public field. On a bad value the samples stay
    // empty, and the line is still updated, losing its earlier points.
    if (!CheckAccuracy(m_accuracy).empty()) {
        engine::Debug::LogError("SplineDrawer: accuracy " + std::to_string(m_accuracy) + " " +
                                CheckAccuracy(m_accuracy) + "; nothing drawn");
    } else {
        // Counted in whole numbers: k / accuracy for k = 0, 1, ... up to the accuracy.
        const int last = static_cast<int>(std::floor(m_accuracy));
        // An accuracy of 2.5 gives t = 0, 0.4 and 0.8; 0 gives one point at t = 0, without
        // dividing by zero.
        for (int k = 0; k <= last; ++k)
            m_samples.push_back(
                spline->GetPoint(m_accuracy > 0.0f ? static_cast<float>(k) / m_accuracy : 0.0f));
    }
    line->SetPositions(m_samples);
}

}  // namespace TSGameplay
