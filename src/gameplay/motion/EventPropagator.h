#pragma once
#include <string>

#include "core/BaseBehaviour.h"
#include "engine/content/PersistentCalls.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// Forwards a named event (an animation event, a button's call) to whatever the scene bound.
class EventPropagator : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<EventPropagator>& type);

    void PropagateEvent(const std::string& eventName) { m_event.Invoke(eventName); }

    engine::PersistentCalls<const std::string&> m_event;
};

}  // namespace TSGameplay
