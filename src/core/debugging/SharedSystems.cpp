#include "core/debugging/SharedSystems.h"

#include <array>

namespace TSCore {

namespace {

constexpr std::array<std::string_view, SharedSystems::MAX_SYSTEMS + 1> NAMES = {"SERVER",
                                                                                "OS_MESSAGES",
                                                                                "HTTP_REQUEST",
                                                                                "HTTP_RESPONSE",
                                                                                "SERVER_OBJECT",
                                                                                "SERVER_CACHE",
                                                                                "ANALYTICS",
                                                                                "UA_ANALYTICS",
                                                                                "AUDIO",
                                                                                "SCREEN_MANAGER",
                                                                                "POPUP_MANAGER",
                                                                                "DRAG_AND_DROP",
                                                                                "QUEST",
                                                                                "UIIMAGE_PICKER",
                                                                                "CAMERA_FEED",
                                                                                "CORE",
                                                                                "WEB_IMAGE",
                                                                                "SOCIAL_HELPER",
                                                                                "MARKET",
                                                                                "ADS",
                                                                                "GDPR",
                                                                                "TEXT_MANAGER",
                                                                                "UPGRADES_SERVER",
                                                                                "ATTRIBUTION_PARTNER",
                                                                                "DEBUG_UTILS",
                                                                                "MENU_MEDIATOR",
                                                                                "NOTIFICATIONS",
                                                                                "SAVE_DATA",
                                                                                "REPLAY_SHARING",
                                                                                "CROSS_PROMOTION",
                                                                                "GAME_SETTINGS",
                                                                                "MUTATION_HISTORY",
                                                                                "SPECIAL_OFFER",
                                                                                "XPSYSTEM",
                                                                                "ECONOMY",
                                                                                "THEME_MANAGER",
                                                                                "NETWORK_MANAGER",
                                                                                "SUBSCRIPTIONS",
                                                                                "PLAYER",
                                                                                "HAPTICS",
                                                                                "FORCE_AB_TEST",
                                                                                "CLIENT_AB",
                                                                                "TUNING_SERVICE",
                                                                                "ATTRIBUTION",
                                                                                "RATING",
                                                                                "ANALYTICS_V2",
                                                                                "MAX_SYSTEMS"};

}  // namespace

std::span<const std::string_view> SharedSystems::Names() {
    return NAMES;
}

std::string SharedSystems::Name(Systems system) {
    const int value = static_cast<int>(system);
    if (value >= 0 && value <= MAX_SYSTEMS) return std::string(NAMES[static_cast<size_t>(value)]);
    return std::to_string(value);
}

}  // namespace TSCore
