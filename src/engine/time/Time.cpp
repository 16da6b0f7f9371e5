/*
 * Keeps the game's clocks in one static state. BeginFrame advances scaled and unscaled time by the
 * delta it is handed, while BeginFixedStep advances a separate fixed clock. Until EndFixedStep,
 * deltaTime and time report the fixed values, so the same calls serve both kinds of update. Real
 * time since startup comes straight from the selected Clock and ignores scale and cap.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/base/Debug.h"

namespace engine {

namespace {
constexpr float MAX_TIME_SCALE = 100.0f;
SteadyClock s_steadyClock;

struct TimeState {
    const Clock* clock = &s_steadyClock;
    double startReal = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double levelLoadTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixed = false;
};
TimeState s;
}  // namespace

double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Time::deltaTime() {
    return s.inFixed ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return s.unscaledDeltaTime;
}
float Time::timeScale() {
    return s.timeScale;
}
void Time::SetTimeScale(float scale) {
    // Past the ceiling one frame would owe more fixed steps than it can ever run (infinity: forever).
    if (std::isnan(scale)) {
        Debug::LogError("Time.timeScale not changed: it is not a number.");
        return;
    }
    // Negative scales become 0, which stops scaled time; infinity becomes 100. NaN had to be
    // refused above because clamp would let it through.
    s.timeScale = std::clamp(scale, 0.0f, MAX_TIME_SCALE);
}
float Time::fixedDeltaTime() {
    return s.fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds)) {
        Debug::LogError("Time.fixedDeltaTime not changed: it is not a finite number.");
        return;
    }
    // Zero and negative steps become 0.0001, so a fixed step moves time forward.
    s.fixedDeltaTime = std::max(0.0001f, seconds);
}
float Time::maximumDeltaTime() {
    return s.maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    // The cap never goes below one fixed step as set at this moment: 0.01 with a step of 0.02
    // gives 0.02.
    s.maximumDeltaTime = std::max(s.fixedDeltaTime, seconds);
}
float Time::time() {
    return static_cast<float>(s.inFixed ? s.fixedTime : s.time);
}
double Time::timeAsDouble() {
    return s.inFixed ? s.fixedTime : s.time;
}
float Time::unscaledTime() {
    return static_cast<float>(s.unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return s.unscaledTime;
}
float Time::fixedTime() {
    return static_cast<float>(s.fixedTime);
}
double Time::fixedTimeAsDouble() {
    return s.fixedTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
    return s.clock->Now() - s.startReal;
}
float Time::timeSinceLevelLoad() {
    return static_cast<float>(s.time - s.levelLoadTime);
}
int Time::frameCount() {
    return s.frameCount;
}
bool Time::inFixedTimeStep() {
    return s.inFixed;
}

// Restarts real time at 0, since readings of two clocks share no origin. Only the pointer is kept,
// so the clock must outlive its use here.
void Time::SetClock(const Clock* clock) {
    s.clock = clock ? clock : &s_steadyClock;
    s.startReal = s.clock->Now();
}
const Clock& Time::clock() {
    return *s.clock;
}

void Time::Reset() {
    // The selected clock survives the reset; everything else, time scale included, returns to its
    // default.
    const Clock* clock = s.clock;
    s = TimeState{};
    s.clock = clock;
    s.startReal = clock->Now();
}

void Time::BeginFrame(double unscaledDelta) {
    ++s.frameCount;
    s.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    s.unscaledTime += unscaledDelta;
    // Only scaled time is capped. A delta of 0.5 at scale 2 with a cap of 1/3 adds 0.5 to
    // unscaledTime but 2/3 to time.
    double capped = std::min(unscaledDelta, static_cast<double>(s.maximumDeltaTime));
    double scaled = capped * s.timeScale;
    s.deltaTime = static_cast<float>(scaled);
    s.time += scaled;
}

void Time::BeginFixedStep() {
    s.inFixed = true;
    // Advanced before the step's work, so the first step already sees 0.02 by default.
    s.fixedTime += s.fixedDeltaTime;
}
void Time::EndFixedStep() {
    s.inFixed = false;
}
void Time::MarkLevelLoaded() {
    s.levelLoadTime = s.time;
}

}  // namespace engine
