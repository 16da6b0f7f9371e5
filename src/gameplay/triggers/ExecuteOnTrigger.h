#pragma once
#include "engine/content/PersistentCalls.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"

namespace TSGameplay {

// Hands every collider that enters this object's trigger to the calls bound in content, e.g. an
// obstacle's range zone bound to the obstacle's OnEnableShrinkTriggerEnter.
class ExecuteOnTrigger : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<ExecuteOnTrigger>& type);

    engine::PersistentCalls<engine::Collider&> m_events;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace TSGameplay
