#pragma once

namespace TSCore {

// Entry points of the consent service; this build has no provider behind them.
class GDPRAccess {
public:
    GDPRAccess() = default;
    GDPRAccess(const GDPRAccess&) = delete;
    GDPRAccess& operator=(const GDPRAccess&) = delete;

    // Nothing to ask: there is no consent provider.
    void CheckGPDR() {}
};

}  // namespace TSCore
