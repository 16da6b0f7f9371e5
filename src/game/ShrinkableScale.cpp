/*
 * Scales a list of pivots towards one shared target that finger movement changes. Awake records
 * the materials and Start the authored scales, before StartOnEnter first restores them. In SHRINK
 * each frame feeds InputDiff to ModifyScalePercent, which moves m_scalePercent and starts
 * ShrinkLerp if none runs; the coroutine reads the target pivot by pivot and settles the collider
 * at the end.
 */
#include "game/ShrinkableScale.h"

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

// As the engine clamps one value: below the lower bound gives the lower bound, even when the
// bounds were authored the wrong way round.
float ClampAxis(float value, float lo, float hi) {
    // std::clamp is undefined for reversed bounds. Here lo 2 and hi 1 turn 1.5 into 2 and 3 into
    // 1.
    return value < lo ? lo : (value > hi ? hi : value);
}

}  // namespace

ShrinkableScale::MeshMatInfo::MeshMatInfo(engine::MeshRenderer* renderer) : m_meshRenderer(renderer) {
    for (engine::Material* m : renderer->sharedMaterials()) m_initialMaterials.emplace_back(m);
}

void ShrinkableScale::MeshMatInfo::ModifyMat(engine::Material* mat) {
    if (!m_meshRenderer) return;
    m_meshRenderer->SetSharedMaterials(
        std::vector<engine::Material*>(m_meshRenderer->sharedMaterials().size(), mat));
}

void ShrinkableScale::MeshMatInfo::Reset() {
    if (!m_meshRenderer) return;
    std::vector<engine::Material*> materials;
    for (const auto& m : m_initialMaterials) materials.push_back(m.Get());
    m_meshRenderer->SetSharedMaterials(materials);
}

void ShrinkableScale::Describe(engine::TypeBuilder<ShrinkableScale>& type) {
    type.Base<Shrinkable>();
    type.Field("m_shrinkTime", &ShrinkableScale::m_shrinkTime, &CheckShrinkTime);
    type.Field("m_shrinkMaxScale", &ShrinkableScale::m_shrinkMaxScale);
    type.Field("m_shrinkMinScale", &ShrinkableScale::m_shrinkMinScale);
    type.Field("m_scaleUp", &ShrinkableScale::m_scaleUp);
    type.Field("m_collider", &ShrinkableScale::m_collider);
    type.Field("m_pivots", &ShrinkableScale::m_pivots);
}

void ShrinkableScale::Awake() {
    Shrinkable::Awake();
    m_meshMatInfos.clear();
    for (engine::MeshRenderer* renderer : gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
        m_meshMatInfos.emplace_back(renderer);
}

void ShrinkableScale::Start() {
    Shrinkable::Start();
    // One entry per pivot, so the two lists stay parallel even with an unset pivot.
    for (const auto& pivot : m_pivots)
        m_initialScales.push_back(pivot ? pivot->localScale() : engine::Vector3::one());
    Reset();
}

void ShrinkableScale::StartOnEnter() {
    Shrinkable::StartOnEnter();
    for (size_t i = 0; i < m_pivots.size() && i < m_initialScales.size(); ++i)
        if (m_pivots[i]) m_pivots[i]->SetLocalScale(m_initialScales[i]);
    // The pivots share one target, seeded from the first; a pivot authored at another scale leaves
    // it for that target in the first animation.
    if (!m_initialScales.empty()) m_scalePercent = m_initialScales.front();
    StopShrinkLerpRoutine();
}

void ShrinkableScale::ShrinkOnEnter() {
    Shrinkable::ShrinkOnEnter();
    ModifyMat(ShrinkableState::ACTIVE);
}

void ShrinkableScale::ShrinkOnUpdate() {
    ModifyScalePercent(InputDiff());
}

void ShrinkableScale::ModifyScalePercent(float diff) {
    // The small kick lets a target of zero leave it: the change is a fraction of the target.
    const float k = m_scalePercent == engine::Vector3::zero() ? 0.01f : 0.0f;
    // With the default time of 0.2 and a diff of -0.4 the rate is -0.08, so an axis at 1 goes to
    // 0.92 before clamping.
    const float rate = m_shrinkTime * diff;
    engine::Vector3& s = m_scalePercent;
    s.x = ClampAxis(s.x + k + s.x * rate, m_shrinkMinScale.x, m_shrinkMaxScale.x);
    s.y = ClampAxis(s.y + k + s.y * rate, m_shrinkMinScale.y, m_shrinkMaxScale.y);
    s.z = ClampAxis(s.z + k + s.z * rate, m_shrinkMinScale.z, m_shrinkMaxScale.z);
    // ShrinkOnUpdate calls this even when the finger rests, so a finished animation is followed by
    // another that heads for the latest target.
    if (!m_shrinkRoutine) m_shrinkRoutine = StartCoroutine(ShrinkLerp());
}

engine::Routine ShrinkableScale::ShrinkLerp() {
    // A copy: the list may change while the pivots animate.
    const std::vector<engine::Ref<engine::Transform>> pivots = m_pivots;
    for (const auto& pivot : pivots) {
        if (!pivot) continue;
        float timer = 0;
        const engine::Vector3 from = pivot->localScale();
        // Each pivot heads for the target as it stands when its turn comes.
        const engine::Vector3 to = m_scalePercent;
        while (timer < m_shrinkTime) {
            // The pivot may have been destroyed during the wait for the next frame.
            if (!pivot) break;
            pivot->SetLocalScale(engine::Vector3::Lerp(from, to, timer / m_shrinkTime));
            timer += engine::Time::unscaledDeltaTime();
            co_await engine::NextFrame{};
        }
        // The loop ends short of the target: at 0.06 seconds a frame and a time of 0.2 it writes
        // 0, 0.3, 0.6 and 0.9 of the way, and this line the rest.
        if (pivot) pivot->SetLocalScale(to);
    }
    const engine::Vector3 bound = m_scaleUp ? m_shrinkMaxScale : m_shrinkMinScale;
    // The target decides, not the pivots. With a bound of zero, 0.005 on each axis is about 0.0087
    // away and turns the collider off; 0.01 on each axis is about 0.0173 away and leaves it on.
    if (m_collider) m_collider->SetEnabled(engine::Vector3::Distance(m_scalePercent, bound) > 0.01f);
    m_shrinkRoutine = nullptr;
}

// A stopped animation leaves the pivots part way and the collider as it was. Clearing the handle
// lets ModifyScalePercent start a new one.
void ShrinkableScale::StopShrinkLerpRoutine() {
    if (m_shrinkRoutine) StopCoroutine(m_shrinkRoutine);
    m_shrinkRoutine = nullptr;
}

void ShrinkableScale::ModifyMat(ShrinkableState state) {
    engine::Material* material = MaterialFor(state);
    if (!material) return;
    for (MeshMatInfo& info : m_meshMatInfos) info.ModifyMat(material);
}

void ShrinkableScale::ResetMat() {
    for (MeshMatInfo& info : m_meshMatInfos) info.Reset();
}
