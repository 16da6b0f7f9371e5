/*
 * Draws a straight world-space line for each position movement found on the drawer's own object.
 * Start gathers the movements once, gives each match a line renderer, and hands it the two end
 * points converted from the moved object's parent frame. Nothing updates the lines afterwards, so
 * a movement edited or a parent moved after Start leaves its line where it was.
 */
#include "gameplay/motion/PatternDrawer.h"

#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "gameplay/motion/PatternMovement.h"

namespace TSGameplay {

void PatternDrawer::Describe(engine::TypeBuilder<PatternDrawer>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_lineTemplate", &PatternDrawer::m_lineTemplate);
    type.Field("m_lineMat", &PatternDrawer::m_lineMat);
    type.Field("m_lineCurve", &PatternDrawer::m_lineCurve);
}

void PatternDrawer::Start() {
    std::vector<PatternMovement*> movements;
    gameObject()->GetComponents(movements);
    for (PatternMovement* movement : movements) {
        if (movement->GetType() != PatternMovement::TYPE::POSITION) continue;
        engine::LineRenderer* line = nullptr;
        if (m_lineTemplate) {
            line = engine::Instantiate(m_lineTemplate.Get(), transform());
        } else {
            // Only a line made here takes m_lineMat and m_lineCurve; a copied template keeps its
            // own look.
            engine::GameObject* child = engine::GameObject::Create("LineRender");
            child->transform()->SetParent(transform(), false);
            line = child->AddComponent<engine::LineRenderer>();
            if (m_lineMat) line->SetSharedMaterial(m_lineMat.Get());
            line->SetWidthCurve(m_lineCurve);
        }
        if (line == nullptr) continue;
        // The movement's points are local positions of the object it moves.
        const engine::Transform* moved = movement->MovedTransform();
        // An object without a parent has local positions that are world positions already, so they
        // pass through unchanged.
        const engine::Transform* frame = moved != nullptr ? moved->parent() : nullptr;
        auto world = [frame](const engine::Vector3& p) {
            return frame != nullptr ? frame->TransformPoint(p) : p;
        };
        line->SetUseWorldSpace(true);
        line->SetPositions({world(movement->GetInitial()), world(movement->GetEnd())});
    }
}

}  // namespace TSGameplay
