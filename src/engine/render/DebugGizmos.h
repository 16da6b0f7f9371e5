#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;
class Collider;
class TrackSpline;

// Shows a scene's invisible layout while debug drawing is on (`--debug-draw`): every track spline
// of the loaded scenes as a line along it (m_SplineColor, m_SamplesPerMetre points per metre, at
// most 4,096 a spline), and every enabled trigger collider as its wire shape (m_TriggerColor: a
// box turned with its object, a sphere, or the world box of other shapes). Both show through
// the scene. Drawn anew each frame in LateUpdate through Debug::DrawLine and the wire shapes, so
// moving objects are followed; off, it costs one test a frame. Put one on any object of a scene.
class DebugGizmos final : public Behaviour {
public:
    static void Describe(TypeBuilder<DebugGizmos>& type);

    static constexpr int MAX_SPLINE_POINTS = 4096;

protected:
    void LateUpdate() override;

private:
    void DrawSpline(const TrackSpline& spline) const;
    void DrawTrigger(const Collider& collider) const;

    bool m_DrawSplines = true;
    bool m_DrawTriggers = true;
    Color m_SplineColor{1.0f, 0.9f, 0.1f, 1.0f};
    Color m_TriggerColor{0.2f, 1.0f, 0.4f, 1.0f};
    float m_SamplesPerMetre = 2.0f;

    std::vector<TrackSpline*> m_splines;  // kept between frames, so drawing allocates nothing
    std::vector<Collider*> m_colliders;
};

}  // namespace engine
