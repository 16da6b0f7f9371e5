#pragma once
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace TSGameplay {

class Spline;

// Places `m_density` copies of a template along a spline when it starts, at t = k / m_density
// (the default 3 gives t = 0, 1/3, 2/3), under itself, each at the spline's point as a world
// position. With `m_faceDirection` each copy turns to face along the spline where it stands, its up
// taken from the placer's own axes.
class SplinePlacer : public engine::Behaviour {
public:
    enum class DirectionVector : int { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };

    static void Describe(engine::TypeBuilder<SplinePlacer>& type);

    // Settings, in content order.
    engine::Ref<Spline> m_spline;
    float m_density = 3.0f;  // number of copies
    engine::Ref<engine::GameObject> m_objectToSpawn;
    bool m_faceDirection = false;
    DirectionVector m_rotationDirection = DirectionVector::UP;

protected:
    void Start() override;
};

}  // namespace TSGameplay
