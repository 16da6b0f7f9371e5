#pragma once
#include <string>

#include "core/VideoResult.h"
#include "engine/base/Delegate.h"

namespace TSCore {

// Entry points of the advertising service; this build has no provider behind them. Nothing can be
// shown, and a request completes at once, inside the call: callers that go on in the callback go on.
class AdsAccess {
public:
    using InterstitialFinished = engine::Delegate<void()>;
    using RewardAdFinished = engine::Delegate<void(VideoResult result)>;

    AdsAccess() = default;
    AdsAccess(const AdsAccess&) = delete;
    AdsAccess& operator=(const AdsAccess&) = delete;

    bool CanShowInterstitialAd(const std::string& location) const;
    bool CanShowRewardAd(const std::string& location) const;
    bool IsAdShowing() const { return false; }
    // Calls interstitalFinished, when given, before returning.
    void ShowInterstitialAd(const std::string& location, InterstitialFinished interstitalFinished = nullptr);
    // Calls rewardAdFinished, when given, once with Finished before returning.
    void ShowRewardAd(const std::string& location, RewardAdFinished rewardAdFinished);
    void SetBannerAdsEnabled(bool enabled);
    void SetBannerSizeToRegular() {}
    void SetBannerSizeToRectangular() {}
};

}  // namespace TSCore
