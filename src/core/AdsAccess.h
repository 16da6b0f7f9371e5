#pragma once

namespace TSCore {

// Entry points of the advertising service; this build has no provider behind them.
class AdsAccess {
public:
    AdsAccess() = default;
    AdsAccess(const AdsAccess&) = delete;
    AdsAccess& operator=(const AdsAccess&) = delete;
};

}  // namespace TSCore
