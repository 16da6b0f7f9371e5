#pragma once

namespace engine {
class Behaviour;
class Transform;
}  // namespace engine

namespace TSCore {

// Entry points of the cross-promotion service; this build has no provider behind them, so nothing
// is ever shown and every request answers false.
class CrossPromotionAccess {
public:
    CrossPromotionAccess() = default;
    CrossPromotionAccess(const CrossPromotionAccess&) = delete;
    CrossPromotionAccess& operator=(const CrossPromotionAccess&) = delete;

    bool TryShowCrossPromotionAmbient(engine::Transform* containerTransform);
    bool TryShowCrossPromotionAmbient(engine::Behaviour* ambientBehaviour);
    bool TryShowCrossPromotionBootInterstitial() { return false; }
};

}  // namespace TSCore
