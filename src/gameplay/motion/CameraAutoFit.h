#pragma once
#include "core/BaseBehaviour.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// Letterboxes its camera to the reference aspect (width over height) when it starts: bars above
// and below on narrower screens, at the sides on wider ones.
class CameraAutoFit : public TSCore::BaseBehaviour {
public:
    static constexpr float REFERENCE_ASPECT = 0.56097174f;

    static void Describe(engine::TypeBuilder<CameraAutoFit>& type) { type.Base<engine::Behaviour>(); }

protected:
    void Start() override;
};

}  // namespace TSGameplay
