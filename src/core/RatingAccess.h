#pragma once

namespace TSCore {

// Entry points of the rating service; this build has no provider behind them.
class RatingAccess {
public:
    RatingAccess() = default;
    RatingAccess(const RatingAccess&) = delete;
    RatingAccess& operator=(const RatingAccess&) = delete;

    // Nothing is shown.
    void TryShowRatingPopUp() {}
};

}  // namespace TSCore
