#pragma once
#include <span>
#include <string>
#include <string_view>

namespace TSCore {

// The framework's log systems. A log system is addressed by its value; a game may add its own
// enumeration after these (see Debugger::Init). MAX_SYSTEMS is the end marker, not a system.
class SharedSystems {
public:
    SharedSystems() = delete;

    enum Systems : int {
        SERVER = 0,
        OS_MESSAGES = 1,
        HTTP_REQUEST = 2,
        HTTP_RESPONSE = 3,
        SERVER_OBJECT = 4,
        SERVER_CACHE = 5,
        ANALYTICS = 6,
        UA_ANALYTICS = 7,
        AUDIO = 8,
        SCREEN_MANAGER = 9,
        POPUP_MANAGER = 10,
        DRAG_AND_DROP = 11,
        QUEST = 12,
        UIIMAGE_PICKER = 13,
        CAMERA_FEED = 14,
        CORE = 15,
        WEB_IMAGE = 16,
        SOCIAL_HELPER = 17,
        MARKET = 18,
        ADS = 19,
        GDPR = 20,
        TEXT_MANAGER = 21,
        UPGRADES_SERVER = 22,
        ATTRIBUTION_PARTNER = 23,
        DEBUG_UTILS = 24,
        MENU_MEDIATOR = 25,
        NOTIFICATIONS = 26,
        SAVE_DATA = 27,
        REPLAY_SHARING = 28,
        CROSS_PROMOTION = 29,
        GAME_SETTINGS = 30,
        MUTATION_HISTORY = 31,
        SPECIAL_OFFER = 32,
        XPSYSTEM = 33,
        ECONOMY = 34,
        THEME_MANAGER = 35,
        NETWORK_MANAGER = 36,
        SUBSCRIPTIONS = 37,
        PLAYER = 38,
        HAPTICS = 39,
        FORCE_AB_TEST = 40,
        CLIENT_AB = 41,
        TUNING_SERVICE = 42,
        ATTRIBUTION = 43,
        RATING = 44,
        ANALYTICS_V2 = 45,
        MAX_SYSTEMS = 46
    };

    // Every member's name in value order, MAX_SYSTEMS included (47 names): the form Debugger::Init
    // takes a game's enumeration in.
    static std::span<const std::string_view> Names();
    // The member's name; the number as text for a value that is not a member.
    static std::string Name(Systems system);
};

}  // namespace TSCore
