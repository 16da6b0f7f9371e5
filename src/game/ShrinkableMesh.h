#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"
#include "game/Shrinkable.h"

// An obstacle that shrinks through the first blend shape of its skinned mesh. Each step of finger
// movement changes the target weight by a fraction of itself; the weight follows the target in
// real time, so it stays quick while the world is slowed. From m_minPoint up the collider's object
// is switched off and the runner passes. Like every obstacle it wears the active look while a
// finger shrinks it, and its authored look again when the slow-down ends.
class ShrinkableMesh : public Shrinkable {
public:
    static void Describe(engine::TypeBuilder<ShrinkableMesh>& type);

    // Seconds of real time per animation; also the rate factor of the input.
    float m_shrinkTime = 0.2f;
    // Blend weight from which the collider's object is off.
    float m_minPoint = 90.0f;
    engine::Ref<engine::Collider> m_collider;

    float scalePercent() const { return m_scalePercent; }
    bool isShrinking() const { return static_cast<bool>(m_shrinkRoutine); }
    engine::SkinnedMeshRenderer* skinnedMeshRenderer() const { return m_skinnedMR.Get(); }

    // Moves the target weight by `diff` (a fraction of itself per unit of shrink time) and starts
    // an animation towards it when none runs.
    void ModifyScalePercent(float diff);
    void StopShrinkLerpRoutine();

protected:
    void Awake() override;
    void Start() override;

    void StartOnEnter() override;
    void ShrinkOnEnter() override;
    void ShrinkOnUpdate() override;
    void ModifyMat(ShrinkableState state) override;
    void ResetMat() override;

private:
    engine::Routine ShrinkLerp(float finalScale);
    void EnableCollider(float lerp);
    bool HasBlendShape() const;
    void SetWeight(float weight);

    engine::Ref<engine::SkinnedMeshRenderer> m_skinnedMR;
    std::vector<engine::Ref<engine::Material>> m_initialMaterials;
    float m_scalePercent = 0;
    engine::Ref<engine::Coroutine> m_shrinkRoutine;
    float m_initialBlend = 0;
};
