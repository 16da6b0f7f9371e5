#pragma once

namespace TSCore {

// Entry points of the cross-promotion service; this build has no provider behind them.
class CrossPromotionAccess {
public:
    CrossPromotionAccess() = default;
    CrossPromotionAccess(const CrossPromotionAccess&) = delete;
    CrossPromotionAccess& operator=(const CrossPromotionAccess&) = delete;
};

}  // namespace TSCore
