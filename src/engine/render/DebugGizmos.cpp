/*
 * Once a frame, gathers the splines and colliders below the root objects of the loaded scenes,
 * then turns them into world-space lines and wire shapes drawn through Debug. LateUpdate fills two
 * member lists before it draws, and the two draw methods change nothing in the component. The
 * switches decide what is gathered, so a list whose switch is off stays empty.
 */
#include "engine/render/DebugGizmos.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"

namespace engine {

namespace {
// Gives a message for NaN, infinities, zero, negatives and values above 100, and no text for the
// rest; 100 itself passes.
std::string Samples(const float& perMetre) {
    return std::isfinite(perMetre) && perMetre > 0 && perMetre <= 100
               ? std::string()
               : "must be a number above 0, at most 100";
}
}  // namespace

void DebugGizmos::Describe(TypeBuilder<DebugGizmos>& type) {
    type.Base<Behaviour>();
    type.Field("m_DrawSplines", &DebugGizmos::m_DrawSplines);
    type.Field("m_DrawTriggers", &DebugGizmos::m_DrawTriggers);
    type.Field("m_SplineColor", &DebugGizmos::m_SplineColor);
    type.Field("m_TriggerColor", &DebugGizmos::m_TriggerColor);
    type.Field("m_SamplesPerMetre", &DebugGizmos::m_SamplesPerMetre, &Samples);
}

void DebugGizmos::LateUpdate() {
    if (!DebugDraw::enabled()) return;
    // Emptied before gathering, so a pointer from the last frame, whose object may be gone since,
    // is not drawn.
    m_splines.clear();
    m_colliders.clear();
    for (Scene* scene : SceneManager::AllLoadedScenes()) {
        for (auto& root : scene->roots()) {
            if (m_DrawSplines) root->GetComponentsInChildren(m_splines);
            if (m_DrawTriggers) root->GetComponentsInChildren(m_colliders);
        }
    }
    for (const TrackSpline* spline : m_splines) DrawSpline(*spline);
    for (const Collider* collider : m_colliders)
        if (collider->enabled() && collider->isTrigger()) DrawTrigger(*collider);
}

void DebugGizmos::DrawSpline(const TrackSpline& spline) const {
    if (spline.knots().size() < 2) return;
    const float length = spline.Length();
    // A length that is not finite gives one segment, as converting NaN to int is undefined. At 2
    // samples per metre, 10.3 m gives ceil(20.6) = 21 segments; 5,000 m asks for 10,000 and is
    // held to 4,095, which is 4,096 points.
    const float wanted = std::isfinite(length) ? std::ceil(length * m_SamplesPerMetre) : 1.0f;
    const int segments =
        static_cast<int>(std::clamp(wanted, 1.0f, static_cast<float>(MAX_SPLINE_POINTS - 1)));
    const Transform& frame = *spline.transform();
    Vector3 last = frame.TransformPoint(spline.EvaluatePosition(0.0f));
    for (int i = 1; i <= segments; ++i) {
        // Dividing afresh at each step builds up no rounding error, and the last step gives
        // exactly 1, so the line reaches the spline's end.
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 next = frame.TransformPoint(spline.EvaluatePosition(t));
        Debug::DrawLine(last, next, m_SplineColor, 0.0f, false);
        last = next;
    }
}

void DebugGizmos::DrawTrigger(const Collider& collider) const {
    const Transform& t = *collider.transform();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        // The scale goes into the size because the rotation is passed separately: size (1, 2, 1)
        // under scale (2, 1, 3) becomes (2, 2, 3).
        const Vector3 size = Vector3::Scale(box->size(), t.lossyScale());
        Debug::DrawWireBox(t.TransformPoint(box->center()), size, m_TriggerColor, 0.0f, t.rotation(), false);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        const Vector3 s = t.lossyScale();
        // A sphere stays round under uneven scale by taking the largest axis, sign dropped: radius
        // 0.5 under (1, -3, 2) is drawn at 1.5.
        const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        Debug::DrawWireSphere(t.TransformPoint(sphere->center()), sphere->radius() * scale, m_TriggerColor,
                              0.0f, false);
    } else {
        const Bounds b = collider.bounds();
        Debug::DrawWireBox(b.center(), b.size(), m_TriggerColor, 0.0f, Quaternion::identity(), false);
    }
}

}  // namespace engine
