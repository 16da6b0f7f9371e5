#include "game/ShrinkableMesh.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

void ShrinkableMesh::Describe(engine::TypeBuilder<ShrinkableMesh>& type) {
    type.Base<Shrinkable>();
    type.Field("m_shrinkTime", &ShrinkableMesh::m_shrinkTime, &CheckShrinkTime);
    type.Field("m_minPoint", &ShrinkableMesh::m_minPoint, &CheckFinite);
    type.Field("m_collider", &ShrinkableMesh::m_collider);
}

void ShrinkableMesh::Awake() {
    Shrinkable::Awake();
    m_skinnedMR = GetComponentInChildren<engine::SkinnedMeshRenderer>();
}

void ShrinkableMesh::Start() {
    Shrinkable::Start();
    if (!HasBlendShape())
        engine::Debug::LogError(fmt::format(
            "ShrinkableMesh on \"{}\": no skinned mesh with a blend shape on the object or below it; "
            "it cannot shrink.",
            gameObject()->name));
    m_initialMaterials.clear();
    if (m_skinnedMR) {
        for (engine::Material* m : m_skinnedMR->sharedMaterials()) m_initialMaterials.emplace_back(m);
        m_initialBlend = m_skinnedMR->GetBlendShapeWeight(0);
    }
    Reset();
}

void ShrinkableMesh::StartOnEnter() {
    Shrinkable::StartOnEnter();
    SetWeight(m_initialBlend);
    m_scalePercent = m_initialBlend;
    StopShrinkLerpRoutine();
}

void ShrinkableMesh::ShrinkOnEnter() {
    Shrinkable::ShrinkOnEnter();
    // Its active material would otherwise never be seen: the player needs to know which obstacle
    // the finger is shrinking.
    ModifyMat(ShrinkableState::ACTIVE);
}

void ShrinkableMesh::ShrinkOnUpdate() {
    ModifyScalePercent(InputDiff());
}

void ShrinkableMesh::ModifyScalePercent(float diff) {
    float p = m_scalePercent;
    // The small kick lets a target of exactly 0 leave it: the change is a fraction of the target.
    p = p + (p == 0 ? 0.1f : 0.0f) + p * m_shrinkTime * diff;
    m_scalePercent = std::clamp(p, 0.0f, 100.0f);
    // A running animation keeps its target; the next one starts from where the target is then.
    if (!m_shrinkRoutine) m_shrinkRoutine = StartCoroutine(ShrinkLerp(m_scalePercent));
}

engine::Routine ShrinkableMesh::ShrinkLerp(float finalScale) {
    float timer = 0;
    const float initial = m_skinnedMR ? m_skinnedMR->GetBlendShapeWeight(0) : 0.0f;
    while (timer < m_shrinkTime) {
        const float w = engine::Mathf::Lerp(initial, finalScale, timer / m_shrinkTime);
        SetWeight(w);
        EnableCollider(w);
        timer += engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame{};
    }
    SetWeight(finalScale);
    // The last write decides the collider too, so an animation of no length can still clear it.
    EnableCollider(finalScale);
    m_shrinkRoutine = nullptr;
}

void ShrinkableMesh::EnableCollider(float lerp) {
    if (!m_collider) return;
    engine::GameObject* object = m_collider->gameObject();
    const bool active = lerp < m_minPoint;
    if (object->activeSelf() != active) object->SetActive(active);
}

void ShrinkableMesh::StopShrinkLerpRoutine() {
    if (m_shrinkRoutine) StopCoroutine(m_shrinkRoutine);
    m_shrinkRoutine = nullptr;
}

void ShrinkableMesh::ModifyMat(ShrinkableState state) {
    engine::Material* material = MaterialFor(state);
    if (!m_skinnedMR || !material) return;
    m_skinnedMR->SetSharedMaterials(
        std::vector<engine::Material*>(m_skinnedMR->sharedMaterials().size(), material));
}

void ShrinkableMesh::ResetMat() {
    if (!m_skinnedMR) return;
    std::vector<engine::Material*> materials;
    for (const auto& m : m_initialMaterials) materials.push_back(m.Get());
    m_skinnedMR->SetSharedMaterials(materials);
}

bool ShrinkableMesh::HasBlendShape() const {
    const engine::Mesh* mesh = m_skinnedMR ? m_skinnedMR->sharedMesh() : nullptr;
    return mesh && mesh->blendShapeCount() > 0;
}

void ShrinkableMesh::SetWeight(float weight) {
    // Without a shape there is nothing to write; Start said so once.
    if (HasBlendShape()) m_skinnedMR->SetBlendShapeWeight(0, weight);
}
