/*
 * Holds the one locator object and the access groups that start-up registers in it. Getters and
 * initialisers all go through Instance(), so whichever runs first creates the empty locator. The
 * locator owns its groups, and callers get plain pointers that they must check for null and never
 * delete.
 */
#include "core/Umbrella.h"

namespace TSCore {

// Starts out null without any run-time initialiser, so other static initialisers can already call
// Instance().
std::unique_ptr<Umbrella> Umbrella::s_instance;

Umbrella::Umbrella() = default;
Umbrella::~Umbrella() = default;

Umbrella& Umbrella::Instance() {
    if (!s_instance) s_instance.reset(new Umbrella());
    return *s_instance;
}

// Asking for a group never creates it: before InitialiseCoreUmbrella this creates at most the
// empty locator and answers null.
CoreAccess* Umbrella::Core() {
    return Instance().m_coreAccess.get();
}
AudioAccess* Umbrella::Audio() {
    return Instance().m_audioAccess.get();
}
HapticsAccess* Umbrella::Haptics() {
    return Instance().m_hapticsAccess.get();
}
AdsAccess* Umbrella::Ads() {
    return Instance().m_adsAccess.get();
}
GDPRAccess* Umbrella::GDPR() {
    return Instance().m_gdprAccess.get();
}
CrossPromotionAccess* Umbrella::CrossPromotion() {
    return Instance().m_crossPromotionAccess.get();
}
RatingAccess* Umbrella::Rating() {
    return Instance().m_ratingAccess.get();
}

void Umbrella::InitialiseCoreUmbrella(SaveData::SaveDataManager* saveDataManager,
                                      UseStatsManager* useStatsManager,
                                      DeviceSettingsManager* deviceSettingsManager,
                                      LocalPushNotification* localPushNotification, UI::CoreUI* coreUI,
                                      NetworkSettingsManager* networkSettingsManager,
                                      TSInputController* inputController) {
    Umbrella& umbrella = Instance();
    // A repeated call is ignored as a whole: the managers of the first call stay, even where the
    // new ones differ. Replacing the group would destroy the object behind pointers that Core()
    // has already handed out.
    if (umbrella.m_coreAccess) return;
    umbrella.m_coreAccess =
        std::make_unique<CoreAccess>(saveDataManager, useStatsManager, deviceSettingsManager,
                                     localPushNotification, coreUI, networkSettingsManager, inputController);
}

void Umbrella::InitialiseAudioUmbrella(TSAudio::AudioManager* audioManager) {
    Umbrella& umbrella = Instance();
    if (!umbrella.m_audioAccess) umbrella.m_audioAccess = std::make_unique<AudioAccess>(audioManager);
}

void Umbrella::InitialiseHapticsUmbrella(TSHaptics::HapticsManager* hapticsManager) {
    Umbrella& umbrella = Instance();
    if (!umbrella.m_hapticsAccess) umbrella.m_hapticsAccess = std::make_unique<HapticsAccess>(hapticsManager);
}

void Umbrella::InitialiseAdsUmbrella() {
    Umbrella& umbrella = Instance();
    if (!umbrella.m_adsAccess) umbrella.m_adsAccess = std::make_unique<AdsAccess>();
}

void Umbrella::InitialiseGDPRUmbrella() {
    Umbrella& umbrella = Instance();
    if (!umbrella.m_gdprAccess) umbrella.m_gdprAccess = std::make_unique<GDPRAccess>();
}

void Umbrella::InitialiseCrossPromotionUmbrella() {
    Umbrella& umbrella = Instance();
    if (!umbrella.m_crossPromotionAccess)
        umbrella.m_crossPromotionAccess = std::make_unique<CrossPromotionAccess>();
}

void Umbrella::InitialiseRatingUmbrella() {
    Umbrella& umbrella = Instance();
    if (!umbrella.m_ratingAccess) umbrella.m_ratingAccess = std::make_unique<RatingAccess>();
}

// Pointers and references obtained earlier dangle after this. The next call creates a new locator,
// whose initialisers take effect again.
void Umbrella::ResetForTests() {
    s_instance.reset();
}

}  // namespace TSCore
