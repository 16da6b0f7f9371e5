/*
 * Passes each 2-D trigger entry straight on to the calls held in m_events, keeping no state
 * between entries.
 */
#include "gameplay/triggers/ExecuteOnTrigger2D.h"

#include "engine/physics2d/Collider2D.h"

namespace TSGameplay {

void ExecuteOnTrigger2D::Describe(engine::TypeBuilder<ExecuteOnTrigger2D>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_events", &ExecuteOnTrigger2D::m_events);
}

void ExecuteOnTrigger2D::OnTriggerEnter2D(engine::Collider2D& other) {
    m_events.Invoke(other);
}

}  // namespace TSGameplay
