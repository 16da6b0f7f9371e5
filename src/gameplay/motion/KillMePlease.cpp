/*
 * Hands its own object to the engine's delayed destroy from Awake or from Start; both read
 * m_onAwake, so it must not change between the two calls.
 */
#include "gameplay/motion/KillMePlease.h"

#include "engine/scene/GameObject.h"

namespace TSGameplay {

void KillMePlease::Describe(engine::TypeBuilder<KillMePlease>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_onAwake", &KillMePlease::m_onAwake);
    type.Field("m_killTime", &KillMePlease::m_killTime);
}

void KillMePlease::Awake() {
    if (m_onAwake) engine::Object::Destroy(gameObject(), m_killTime);
}

void KillMePlease::Start() {
    if (!m_onAwake) engine::Object::Destroy(gameObject(), m_killTime);
}

}  // namespace TSGameplay
