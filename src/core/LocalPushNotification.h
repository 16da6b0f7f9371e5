#pragma once
#include <cstdint>
#include <string>

namespace TSCore {

// Local notifications. This build delivers none: scheduling answers -1 and schedules nothing, and
// the life-cycle hooks do nothing.
class LocalPushNotification {
public:
    static constexpr int NOT_SCHEDULED = -1;

    LocalPushNotification() = default;
    LocalPushNotification(const LocalPushNotification&) = delete;
    LocalPushNotification& operator=(const LocalPushNotification&) = delete;

    void Initialise() {}
    void DoOnApplicationPause(bool pause) { (void)pause; }
    // The id of the scheduled notification; NOT_SCHEDULED here.
    int SendLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                  const std::string& messageBody, const std::string& cancelKey);
};

}  // namespace TSCore
