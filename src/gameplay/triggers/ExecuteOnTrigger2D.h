#pragma once
#include "engine/content/PersistentCalls.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Behaviour.h"

namespace TSGameplay {

// The 2-D world's ExecuteOnTrigger: every collider that enters this object's 2-D trigger goes to
// the calls bound in content.
class ExecuteOnTrigger2D : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<ExecuteOnTrigger2D>& type);

    engine::PersistentCalls<engine::Collider2D&> m_events;

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace TSGameplay
