/*
 * Records each haptic pulse and, when it can, plays it as rumble on a game controller through SDL.
 * SetNextShape prepares the shape for one SendPulse, which uses it and goes back to the default.
 * The first rumble of a pulse starts at once; later ones wait in a queue that ServicePending
 * empties from a frame hook. SDL is started by the first pulse that wants to rumble, and recording
 * works without it.
 */
#include "engine/platform/DesktopHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/platform/Sdl.h"
#include "engine/time/Time.h"

namespace engine::platform {

namespace {

constexpr uint32_t SUBSYSTEMS = SDL_INIT_GAMECONTROLLER;

struct Pending {
    double due = 0;  // unscaled time
    int durationMs = 0;
    float strength = 0;
};

struct State {
    std::vector<DesktopHaptics::Pulse> pulses;
    DesktopHaptics::Shape nextShape;
    bool rumbleEnabled = true;
    // Kept apart from sdlStarted so that a failed start is logged once and not tried again on
    // every pulse until Reset.
    bool sdlTried = false;
    bool sdlStarted = false;
    // Reset leaves this set because the frame hook stays subscribed; a second subscription would
    // service the queue twice a frame.
    bool hooked = false;
    SDL_GameController* controller = nullptr;
    std::vector<Pending> pending;  // the later rumbles of a shaped pulse
};

State& S() {
    static State state;
    return state;
}

bool ControllerAttached(SDL_GameController* controller) {
    return controller && SDL_GameControllerGetAttached(controller) == SDL_TRUE;
}

// The first controller that can rumble, opened now; null when none is connected.
SDL_GameController* OpenRumbleController() {
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) continue;
        if (SDL_GameControllerHasRumble(controller) == SDL_TRUE) return controller;
        // A controller that cannot rumble is closed again, so only the returned one stays open.
        SDL_GameControllerClose(controller);
    }
    return nullptr;
}

bool Rumble(int durationMs, float strength) {
    State& s = S();
    if (!ControllerAttached(s.controller)) return false;
    // Strength 0.5 gives 32767 of 65535, sent to both motors alike.
    const auto level = static_cast<uint16_t>(std::clamp(strength, 0.0f, 1.0f) * 0xffff);
    return SDL_GameControllerRumble(s.controller, level, level,
                                    static_cast<uint32_t>(std::max(durationMs, 1))) == 0;
}

void ServicePending() {
    State& s = S();
    if (s.pending.empty()) return;
    const double now = Time::unscaledTimeAsDouble();
    // The tiny margin keeps rounding from pushing a rumble that is due now into the next frame.
    auto due = [now](const Pending& p) { return p.due <= now + 1e-9; };
    for (const Pending& p : s.pending)
        if (due(p)) Rumble(p.durationMs, p.strength);
    // Due entries go whether or not they could be played, so nothing piles up while the controller
    // is unplugged.
    s.pending.erase(std::remove_if(s.pending.begin(), s.pending.end(), due), s.pending.end());
}

// Starts SDL's controller support once; a machine without it keeps recording pulses only.
bool EnsureController() {
    State& s = S();
    if (!s.sdlTried) {
        s.sdlTried = true;
        std::string error;
        s.sdlStarted = Sdl::Acquire(SUBSYSTEMS, error);
        if (!s.sdlStarted) Debug::Log(fmt::format("Haptic pulses are recorded only: {}", error));
    }
    if (!s.sdlStarted) return false;
    // Checked on each pulse, so a controller connected or swapped during the run is picked up by
    // the next one.
    if (!ControllerAttached(s.controller)) {
        if (s.controller) SDL_GameControllerClose(s.controller);
        s.controller = OpenRumbleController();
    }
    if (s.controller && !s.hooked) {
        s.hooked = true;
        Runtime::Hook(FrameHook::Haptics).Subscribe([] { ServicePending(); });
    }
    return s.controller != nullptr;
}

}  // namespace

void DesktopHaptics::SetNextShape(const Shape& shape) {
    Shape& next = S().nextShape;
    next.count = std::clamp(shape.count, 1, MAX_COUNT);
    next.durationMs = std::clamp(shape.durationMs, 1, MAX_DURATION_MS);
    next.gapMs = std::clamp(shape.gapMs, 0, MAX_DURATION_MS);
    // NaN is handled apart because clamp would let it through, and it cannot be converted to a
    // motor level.
    next.strength = std::isnan(shape.strength) ? 0.0f : std::clamp(shape.strength, 0.0f, 1.0f);
}

void DesktopHaptics::SendPulse(int constant) {
    State& s = S();
    Pulse pulse;
    pulse.time = Time::timeAsDouble();
    pulse.unscaledTime = Time::unscaledTimeAsDouble();
    pulse.constant = constant;
    pulse.shape = s.nextShape;
    pulse.shape.count = std::max(pulse.shape.count, 1);
    // The shape serves one pulse only; the next starts from the default unless SetNextShape is
    // called again.
    s.nextShape = Shape{};
    if (s.rumbleEnabled && EnsureController()) {
        pulse.rumbled = Rumble(pulse.shape.durationMs, pulse.shape.strength);
        // Starts at 1 because the first rumble has just been sent. With count 3, 100 ms long and
        // 50 ms apart, the others fall due 0.15 and 0.30 seconds after the pulse, in unscaled
        // time.
        for (int i = 1; i < pulse.shape.count; ++i)
            s.pending.push_back(
                {pulse.unscaledTime + i * (pulse.shape.durationMs + pulse.shape.gapMs) / 1000.0,
                 pulse.shape.durationMs, pulse.shape.strength});
    }
    // The oldest pulse makes room, so the record holds at most MAX_RECORDED.
    if (s.pulses.size() == MAX_RECORDED) s.pulses.erase(s.pulses.begin());
    s.pulses.push_back(pulse);
}

const std::vector<DesktopHaptics::Pulse>& DesktopHaptics::Pulses() {
    return S().pulses;
}

void DesktopHaptics::ClearPulses() {
    S().pulses.clear();
}

void DesktopHaptics::SetRumbleEnabled(bool enabled) {
    // Pulses are still recorded while rumble is off.
    S().rumbleEnabled = enabled;
}

void DesktopHaptics::Reset() {
    State& s = S();
    // The controller is closed before its SDL subsystem is released, and the release happens only
    // if the start succeeded, so the two stay paired.
    if (s.controller) SDL_GameControllerClose(s.controller);
    s.controller = nullptr;
    if (s.sdlStarted) Sdl::Release(SUBSYSTEMS);
    s.sdlStarted = false;
    s.sdlTried = false;
    s.pending.clear();
    s.pulses.clear();
    s.nextShape = Shape{};
    s.rumbleEnabled = true;
}

}  // namespace engine::platform
