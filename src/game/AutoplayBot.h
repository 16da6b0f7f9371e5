#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Vector2.h"

// Plays the game like a person through the real pointer path: taps the start control, presses when
// a slow-down is granted and a reached obstacle still blocks, slides down to shrink it, releases,
// and taps the end screen's control for the next run. Set to lose, it never presses. Driven once
// per frame by the runner; writes one line per finished run and asks the app to quit after the
// last.
class AutoplayBot {
public:
    enum class Goal { WIN, LOSE };

    AutoplayBot(Goal goal, int runs);

    // After each frame.
    void Step(int64_t frame);

    // Moments worth a screenshot: "start", "shrink", "end".
    std::function<void(const char* moment)> onMoment;
    // One line per run; stdout when not set.
    std::function<void(const std::string& line)> onRunLine;

    int runsDone() const { return m_runsDone; }
    bool finished() const { return m_runsDone >= m_runs; }

private:
    enum class Phase { WAIT_START, RUNNING, AT_END };

    void Tap(const char* control);
    void Press(bool down);
    void Play();
    void Report(bool won, int64_t frame);

    Goal m_goal;
    int m_runs;
    int m_runsDone = 0;
    Phase m_phase = Phase::WAIT_START;
    int m_level = 0;
    double m_startGameTime = 0;
    int64_t m_startFrame = 0;
    int m_wait = 0;  // frames to let a screen settle before tapping it
    bool m_down = false;
    bool m_upNext = false;  // a tap's release, sent the frame after its press
    engine::Vector2 m_finger;
    engine::Vector2 m_tapAt;
    bool m_shrinkShot = false;
    int m_slideFrames = 0;
    bool m_startShot = false;
};
