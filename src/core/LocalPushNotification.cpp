/*
 * Accepts a notification request, drops all its arguments and answers NOT_SCHEDULED, so callers
 * must not treat the result as a real id.
 */
#include "core/LocalPushNotification.h"

namespace TSCore {

int LocalPushNotification::SendLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                                     const std::string& messageBody,
                                                     const std::string& cancelKey) {
    (void)inMilisecons;
    (void)title;
    (void)messageBody;
    (void)cancelKey;
    return NOT_SCHEDULED;
}

}  // namespace TSCore
