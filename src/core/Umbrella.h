#pragma once
#include <memory>

#include "core/AdsAccess.h"
#include "core/AudioAccess.h"
#include "core/CoreAccess.h"
#include "core/CrossPromotionAccess.h"
#include "core/GDPRAccess.h"
#include "core/HapticsAccess.h"
#include "core/RatingAccess.h"

namespace TSCore {

// The service locator: one access group per service, registered by start-up. A group answers null
// until its initialiser ran, and an initialiser never replaces a group that is already there.
class Umbrella {
public:
    ~Umbrella();
    Umbrella(const Umbrella&) = delete;
    Umbrella& operator=(const Umbrella&) = delete;

    // Created empty on first use.
    static Umbrella& Instance();

    static CoreAccess* Core();
    static AudioAccess* Audio();
    static HapticsAccess* Haptics();
    static AdsAccess* Ads();
    static GDPRAccess* GDPR();
    static CrossPromotionAccess* CrossPromotion();
    static RatingAccess* Rating();

    static void InitialiseCoreUmbrella(SaveData::SaveDataManager* saveDataManager,
                                       UseStatsManager* useStatsManager,
                                       DeviceSettingsManager* deviceSettingsManager,
                                       LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                                       NetworkSettingsManager* networkSettingsManager,
                                       TSInputController* inputController);
    static void InitialiseAudioUmbrella(TSAudio::AudioManager* audioManager);
    static void InitialiseHapticsUmbrella(TSHaptics::HapticsManager* hapticsManager);
    static void InitialiseAdsUmbrella();
    static void InitialiseGDPRUmbrella();
    static void InitialiseCrossPromotionUmbrella();
    static void InitialiseRatingUmbrella();

    // Drops every group, so the next test starts from an empty locator.
    static void ResetForTests();

private:
    Umbrella();

    std::unique_ptr<AdsAccess> m_adsAccess;
    std::unique_ptr<AudioAccess> m_audioAccess;
    std::unique_ptr<CoreAccess> m_coreAccess;
    std::unique_ptr<CrossPromotionAccess> m_crossPromotionAccess;
    std::unique_ptr<GDPRAccess> m_gdprAccess;
    std::unique_ptr<HapticsAccess> m_hapticsAccess;
    std::unique_ptr<RatingAccess> m_ratingAccess;

    static std::unique_ptr<Umbrella> s_instance;
};

}  // namespace TSCore
