#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Transform.h"
#include "game/Shrinkable.h"

// An obstacle that shrinks (or grows) by the local scale of its pivots, one pivot after another,
// between two per-axis bounds. Finger movement changes the target scale by a fraction of itself;
// the pivots follow in real time. The collider is switched off once the target sits on the bound
// the obstacle shrinks towards (the maximum when m_scaleUp), and on again when it leaves it.
class ShrinkableScale : public Shrinkable {
public:
    // One renderer of the obstacle with the materials it had when the obstacle was made.
    struct MeshMatInfo {
        engine::Ref<engine::MeshRenderer> m_meshRenderer;
        std::vector<engine::Ref<engine::Material>> m_initialMaterials;

        explicit MeshMatInfo(engine::MeshRenderer* renderer);
        // Every slot of the renderer takes `mat`.
        void ModifyMat(engine::Material* mat);
        void Reset();
    };

    static void Describe(engine::TypeBuilder<ShrinkableScale>& type);

    // Seconds of real time per pivot; also the rate factor of the input.
    float m_shrinkTime = 0.2f;
    engine::Vector3 m_shrinkMaxScale = engine::Vector3::one();
    engine::Vector3 m_shrinkMinScale = engine::Vector3::zero();
    // The collider goes off at the maximum bound instead of the minimum.
    bool m_scaleUp = false;
    engine::Ref<engine::Collider> m_collider;
    // Animated in list order.
    std::vector<engine::Ref<engine::Transform>> m_pivots;

    engine::Vector3 scalePercent() const { return m_scalePercent; }
    bool isShrinking() const { return static_cast<bool>(m_shrinkRoutine); }
    const std::vector<MeshMatInfo>& meshMatInfos() const { return m_meshMatInfos; }

    // Moves the target scale by `diff` (a fraction of itself per unit of shrink time, per axis)
    // and starts an animation of the pivots when none runs.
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
    engine::Routine ShrinkLerp();

    std::vector<MeshMatInfo> m_meshMatInfos;
    engine::Vector3 m_scalePercent = engine::Vector3::zero();
    engine::Ref<engine::Coroutine> m_shrinkRoutine;
    std::vector<engine::Vector3> m_initialScales;
};
