#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::platform {

// Where a haptic pulse goes on the desktop: recorded always (so tests and debug tools can see it),
// and felt as a rumble on the first connected game controller that can rumble. SDL's controller
// support is started on the first pulse and only then; without it, or without such a device, the
// pulse is only recorded. Main thread only.
class DesktopHaptics {
public:
    // How a pulse feels: `count` rumbles of `durationMs`, `gapMs` apart, at `strength` (0..1).
    struct Shape {
        int count = 1;
        int durationMs = 25;
        int gapMs = 70;
        float strength = 0.5f;
    };
    struct Pulse {
        double time = 0;          // game time when it was sent
        double unscaledTime = 0;  // unscaled time when it was sent
        int constant = 0;         // the feedback constant the caller passed
        Shape shape;
        bool rumbled = false;  // a device took it
    };
    // The last pulses kept, oldest first.
    static constexpr size_t MAX_RECORDED = 256;
    // A shape is brought into these limits (count 1.., duration 1.., gap 0.., strength 0..1; a
    // strength that is not a number is 0), so no pattern rumbles for long or queues without end.
    static constexpr int MAX_COUNT = 16;
    static constexpr int MAX_DURATION_MS = 5000;

    // The shape of the next pulse only; later ones go back to the default.
    static void SetNextShape(const Shape& shape);
    static void SendPulse(int constant);

    static const std::vector<Pulse>& Pulses();
    static void ClearPulses();
    // Off: pulses are only recorded and SDL is not touched (tests that need no device).
    static void SetRumbleEnabled(bool enabled);
    // Closes the device, gives SDL back and forgets the pulses.
    static void Reset();
};

}  // namespace engine::platform
