#pragma once

namespace TSGameplay {

class CameraUtils {
public:
    // Height over width of the tallest screens the layouts were made for.
    static constexpr float STANDARD_ASPECT = 1.8f;

    // The screen is taller than the standard aspect.
    static bool PlayingOnLargeDevice();
};

}  // namespace TSGameplay
