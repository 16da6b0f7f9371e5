#pragma once

namespace TSCore {

// Entry points of the consent service; this build has no provider behind them.
class GDPRAccess {
public:
    GDPRAccess() = default;
    GDPRAccess(const GDPRAccess&) = delete;
    GDPRAccess& operator=(const GDPRAccess&) = delete;
};

}  // namespace TSCore
