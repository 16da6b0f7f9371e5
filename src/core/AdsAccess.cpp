/*
 * Answers ad requests with no provider: both availability queries return false, while either show
 * call runs its callback synchronously, before control returns to the caller.
 */
#include "core/AdsAccess.h"

namespace TSCore {

bool AdsAccess::CanShowInterstitialAd(const std::string& location) const {
    (void)location;
    return false;
}

bool AdsAccess::CanShowRewardAd(const std::string& location) const {
    (void)location;
    return false;
}

void AdsAccess::ShowInterstitialAd(const std::string& location, InterstitialFinished interstitalFinished) {
    (void)location;
    // The callback defaults to nullptr, so it is tested first.
    if (interstitalFinished) interstitalFinished();
}

void AdsAccess::ShowRewardAd(const std::string& location, RewardAdFinished rewardAdFinished) {
    (void)location;
    if (rewardAdFinished) rewardAdFinished(VideoResult::Finished);
}

void AdsAccess::SetBannerAdsEnabled(bool enabled) {
    (void)enabled;
}

}  // namespace TSCore
