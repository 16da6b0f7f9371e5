/*
 * Keeps the 2-D world's settings as static state, which the world reads at each step. Setters
 * check their input first and leave the old values in place when they refuse it. Layer questions
 * go through a local bit matrix, refreshed from the project's whenever the version numbers differ.
 * A change to that matrix refilters the world only if one is already started, so settings never
 * create it.
 */
#include "engine/physics2d/Physics2D.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/physics2d/Physics2DWorld.h"

namespace engine {

Vector2 Physics2D::s_gravity{0.0f, -9.81f};
int Physics2D::s_velocityIterations = 8;
int Physics2D::s_positionIterations = 3;
// Bit j of row i is set when layers i and j meet.
std::array<uint32_t, 32> Physics2D::s_collides{};
uint32_t Physics2D::s_matrixVersion = 0;

void Physics2D::SetGravity(const Vector2& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Debug::LogError("Physics2D gravity not changed: it must be finite.");
        return;
    }
    s_gravity = gravity;
}

void Physics2D::SetIterations(int velocity, int position) {
    // Each iteration walks every contact, so a huge count stalls every step.
    constexpr int MAX_ITERATIONS = 1000;
    // One bad count refuses both, so the pair never changes by half.
    if (velocity < 1 || position < 1 || velocity > MAX_ITERATIONS || position > MAX_ITERATIONS) {
        Debug::LogError(fmt::format("Physics2D iterations not changed: {} and {} must both be 1..{}.",
                                    velocity, position, MAX_ITERATIONS));
        return;
    }
    s_velocityIterations = velocity;
    s_positionIterations = position;
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Debug::LogError(
            fmt::format("Physics2D.IgnoreLayerCollision: layers are 0..31, got {} and {}.", layer1, layer2));
        return;
    }
    // Take a pending project matrix first; a later sync would otherwise overwrite this change.
    SyncWithProject();
    const uint32_t bit1 = 1u << layer1;
    const uint32_t bit2 = 1u << layer2;
    const bool was = GetIgnoreLayerCollision(layer1, layer2);
    uint32_t& row1 = s_collides[static_cast<size_t>(layer1)];
    uint32_t& row2 = s_collides[static_cast<size_t>(layer2)];
    // Ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5, so either argument order
    // gives the same answer. For equal layers both lines write the same bit.
    row1 = ignore ? row1 & ~bit2 : row1 | bit2;
    row2 = ignore ? row2 & ~bit1 : row2 | bit1;
    if (was != ignore)
        if (Physics2DWorld::IsStarted()) Physics2DWorld::Get().Refilter();
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    SyncWithProject();
    return !LayersCollide(layer1, layer2);
}

bool Physics2D::LayersCollide(int layer1, int layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return true;
    // Also asked inside Box2D's step, where refiltering is not allowed; the step syncs first, so
    // there this finds nothing to take.
    SyncWithProject();
    return (s_collides[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

bool Physics2D::TakeProjectMatrix() {
    std::array<uint32_t, 32> project;
    for (size_t i = 0; i < project.size(); ++i)
        project[i] = ProjectSettings::CollisionMask(static_cast<int>(i));
    // Recorded even when the matrix turns out equal, so the next sync returns early.
    s_matrixVersion = ProjectSettings::layerMatrixVersion();
    const bool changed = project != s_collides;
    s_collides = project;
    return changed;
}

void Physics2D::SyncWithProject() {
    if (s_matrixVersion == ProjectSettings::layerMatrixVersion()) return;
    if (TakeProjectMatrix())
        if (Physics2DWorld::IsStarted()) Physics2DWorld::Get().Refilter();
}

void Physics2D::ResetToDefaults() {
    s_gravity = Vector2(0.0f, -9.81f);
    s_velocityIterations = 8;
    s_positionIterations = 3;
    // Copies without comparing versions, which also drops changes made by IgnoreLayerCollision.
    if (TakeProjectMatrix())
        if (Physics2DWorld::IsStarted()) Physics2DWorld::Get().Refilter();
}

}  // namespace engine
