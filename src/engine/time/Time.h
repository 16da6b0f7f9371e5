#pragma once
#include <cstdint>

namespace engine {

// Source of real time; tests and the headless player advance a manual one by a fixed step.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;  // seconds
};

class SteadyClock final : public Clock {
public:
    double Now() const override;
};

class ManualClock final : public Clock {
public:
    double Now() const override { return m_now; }
    void Advance(double seconds) { m_now += seconds; }

private:
    double m_now = 0;
};

// Frame time as the game sees it. Written only by the frame loop.
class Time {
public:
    static float deltaTime();  // scaled; the fixed step inside FixedUpdate
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    static double fixedTimeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeSinceLevelLoad();
    static int frameCount();
    static bool inFixedTimeStep();

    // Null selects the steady clock.
    static void SetClock(const Clock* clock);
    static const Clock& clock();

private:
    friend class Runtime;
    friend class SceneManager;
    static void Reset();
    static void BeginFrame(double unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void MarkLevelLoaded();
};

}  // namespace engine
