#pragma once

namespace TSCore {

// What the device says about its connection.
class NetworkSettings {
public:
    // True when the engine reports the internet as not reachable.
    bool IsAirplaneMode() const;
};

}  // namespace TSCore
