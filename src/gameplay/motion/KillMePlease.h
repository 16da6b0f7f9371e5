#pragma once
#include "core/BaseBehaviour.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// Destroys its own object m_killTime seconds of game time after it is created, or after it
// starts when m_onAwake is off.
class KillMePlease : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<KillMePlease>& type);

    bool m_onAwake = true;
    float m_killTime = 0;

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace TSGameplay
