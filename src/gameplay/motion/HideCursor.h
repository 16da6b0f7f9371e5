#pragma once
#include "core/BaseBehaviour.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// Keeps the system pointer cursor hidden while it runs (capture scenes, kiosk builds).
class HideCursor : public TSCore::BaseBehaviour {
public:
    static void Describe(engine::TypeBuilder<HideCursor>& type) { type.Base<engine::Behaviour>(); }

protected:
    void Update() override;
};

}  // namespace TSGameplay
