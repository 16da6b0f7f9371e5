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
    // The first scene brought no game up: the bot played nothing and asked the app to quit.
    bool noGame() const { return m_noGame; }

private:
    enum class Phase { WAIT_START, RUNNING, AT_END };

    void Tap(const char* control);
    void Press(bool down);
    void Play();
    void Report(bool won, int64_t frame);
    // Adds the frame's real time to the wait; true (and the wait starts over) once it is `seconds`.
    bool Waited(double seconds);

    Goal m_goal;
    int m_runs;
    int m_runsDone = 0;
    Phase m_phase = Phase::WAIT_START;
    int m_level = 0;
    double m_startGameTime = 0;
    int64_t m_startFrame = 0;
    double m_waited = 0;  // real seconds a screen has had to settle before it is tapped
    bool m_down = false;
    bool m_upNext = false;  // a tap's release, sent the frame after its press
    engine::Vector2 m_finger;
    engine::Vector2 m_tapAt;
    bool m_shrinkShot = false;
    double m_slideSeconds = 0;
    bool m_startShot = false;
    bool m_endShot = false;
    bool m_firstStepDone = false;
    bool m_noGame = false;
};
