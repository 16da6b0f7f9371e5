/*
 * Registers the event and its forwarding method under the names by which content refers to them.
 */
#include "gameplay/motion/EventPropagator.h"

namespace TSGameplay {

void EventPropagator::Describe(engine::TypeBuilder<EventPropagator>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_event", &EventPropagator::m_event);
    type.Method("PropagateEvent", &EventPropagator::PropagateEvent);
}

}  // namespace TSGameplay
