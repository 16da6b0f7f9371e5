/*
 * Spawns a row of copies along a spline, once, when the component starts. Start first rejects a
 * missing spline, a missing template or an unusable density, each with a logged error and nothing
 * spawned. It then picks one up vector from the placer's axes and walks the spline in even steps
 * of t, creating each copy at its point and optionally turning it along the curve.
 */
#include "gameplay/motion/SplinePlacer.h"

#include <cmath>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "gameplay/motion/Spline.h"

namespace TSGameplay {

namespace {
// More copies than this is a typo in the content, not a row of decorations.
constexpr float MAX_DENSITY = 10000.0f;

// Returns the reason for refusal, or an empty string when the density is accepted. NaN and
// infinities are refused; zero and negative values pass and simply yield no copies.
std::string CheckDensity(const float& density) {
    if (!std::isfinite(density) || density > MAX_DENSITY) return "must be a number up to 10000";
    return {};
}
}  // namespace

void SplinePlacer::Describe(engine::TypeBuilder<SplinePlacer>& type) {
    type.Base<engine::Behaviour>();
    type.Enum<DirectionVector>({{"UP", DirectionVector::UP},
                                {"DOWN", DirectionVector::DOWN},
                                {"FORWARD", DirectionVector::FORWARD},
                                {"BACKWARD", DirectionVector::BACKWARD},
                                {"LEFT", DirectionVector::LEFT},
                                {"RIGHT", DirectionVector::RIGHT}});
    type.Field("m_spline", &SplinePlacer::m_spline);
    type.Field("m_density", &SplinePlacer::m_density, &CheckDensity);
    type.Field("m_objectToSpawn", &SplinePlacer::m_objectToSpawn);
    type.Field("m_faceDirection", &SplinePlacer::m_faceDirection);
    type.Field("m_rotationDirection", &SplinePlacer::m_rotationDirection);
}

void SplinePlacer::Start() {
    if (!m_spline) {
        engine::Debug::LogError("Spline is null");
        return;
    }
    if (!m_objectToSpawn) {
        engine::Debug::LogError("Object to spawn on spline is null");
        return;
    }
    // The check registered with the field is repeated here because the field is public and code
    // can set it directly.
    if (!CheckDensity(m_density).empty()) {
        engine::Debug::LogError("SplinePlacer: density " + std::to_string(m_density) + " " +
                                CheckDensity(m_density) + "; nothing placed");
        return;
    }
    Spline* spline = m_spline.Get();
    const engine::Transform* self = transform();
    // Read once before the loop, so all copies share the same up. It is also the result for a
    // value that matches no case.
    engine::Vector3 up = self->up();
    switch (m_rotationDirection) {
        case DirectionVector::UP:
            break;
        case DirectionVector::DOWN:
            up = -self->up();
            break;
        case DirectionVector::FORWARD:
            up = self->forward();
            break;
        case DirectionVector::BACKWARD:
            up = -self->forward();
            break;
        case DirectionVector::LEFT:
            up = -self->right();
            break;
        case DirectionVector::RIGHT:
            up = self->right();
            break;
    }
    // Counted in whole numbers so a large density still ends.
    for (int k = 0; static_cast<float>(k) < m_density; ++k) {
        // t stays below 1, so no copy is put at the spline's end; on a loop that would double the
        // one at t = 0. A density of 2.5 gives three copies, at 0, 0.4 and 0.8.
        const float t = static_cast<float>(k) / m_density;
        engine::GameObject* copy = engine::Instantiate(m_objectToSpawn.Get(), spline->GetPoint(t),
                                                       engine::Quaternion::identity(), transform());
        // Without facing, the copy keeps the identity rotation it was spawned with.
        if (copy == nullptr || !m_faceDirection) continue;
        engine::Transform* placed = copy->transform();
        // The direction is in the frame of the point, so the copy faces it from where it stands.
        placed->LookAt(placed->position() + spline->GetVelocity(t), up);
    }
}

}  // namespace TSGameplay
