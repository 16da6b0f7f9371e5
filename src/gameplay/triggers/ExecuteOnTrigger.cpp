/*
 * Passes each trigger entry straight on to the calls held in m_events, keeping no state between
 * entries.
 */
#include "gameplay/triggers/ExecuteOnTrigger.h"

#include "engine/physics/Collider.h"

namespace TSGameplay {

void ExecuteOnTrigger::Describe(engine::TypeBuilder<ExecuteOnTrigger>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_events", &ExecuteOnTrigger::m_events);
}

void ExecuteOnTrigger::OnTriggerEnter(engine::Collider& other) {
    m_events.Invoke(other);
}

}  // namespace TSGameplay
