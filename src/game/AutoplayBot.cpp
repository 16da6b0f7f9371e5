#include "game/AutoplayBot.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "core/ui/Screen.h"
#include "core/ui/ScreenManager.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/CharacterPlayer.h"
#include "game/EaseIn.h"
#include "game/GameLevels.h"
#include "game/GameOverScreen.h"
#include "game/GameScreen.h"
#include "game/LevelCompleteScreen.h"
#include "game/Shrinkable.h"
#include "game/ShrinkableMesh.h"
#include "game/ShrinkableScale.h"
#include "game/StartScreen.h"
#include "game/TimeManager.h"

namespace {

// The bot keeps to a person's pace on the real clock, whatever the frame rate: a fixed number of
// frames would be a blink at 1,000 frames a second and half a minute at one.
constexpr float SLIDE_PIXELS_PER_SECOND = 480;
constexpr double START_SETTLE_SECONDS = 1.0 / 6;  // a screen settles before it is tapped
constexpr double END_SETTLE_SECONDS = 0.5;
constexpr double SHRINK_SHOT_AFTER_SECONDS = 25.0 / 60;  // well into the slide
// Sums of frame times land a rounding step off the whole figure.
constexpr double TIME_SLACK = 1e-6;

TSCore::UI::Screen* CurrentScreen() {
    TSCore::UI::ScreenManager* screens = TSCore::UI::ScreenManager::Instance();
    return screens ? screens->GetCurrentScreen() : nullptr;
}

// Whether the obstacle's collider still stands in the way.
bool Blocks(Shrinkable* s) {
    engine::Collider* c = nullptr;
    if (auto* scale = dynamic_cast<ShrinkableScale*>(s)) c = scale->m_collider.Get();
    if (auto* mesh = dynamic_cast<ShrinkableMesh*>(s)) c = mesh->m_collider.Get();
    return c && c->enabled() && c->gameObject()->activeInHierarchy();
}

// A reached obstacle (or one being shrunk) that still blocks.
bool ReachedBlocking() {
    for (engine::Scene* scene : engine::SceneManager::AllLoadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (Shrinkable* s : root->GetComponentsInChildren<Shrinkable>())
                if ((s->shrinkTriggered() || s->IsState(Shrinkable::States::SHRINK)) && Blocks(s))
                    return true;
    return false;
}

// Whether the screen's pieces have eased into place, as a person waits for them before tapping.
bool Settled(TSCore::UI::Screen* screen) {
    if (!screen) return true;
    for (EaseIn* ease : screen->gameObject()->GetComponentsInChildren<EaseIn>())
        if (!ease->settled()) return false;
    return true;
}

void Queue(engine::PointerEventType type, engine::Vector2 at) {
    engine::Input::QueueEvent({0, type, at, 0});
}

}  // namespace

AutoplayBot::AutoplayBot(Goal goal, int runs) : m_goal(goal), m_runs(std::max(1, runs)) {}

void AutoplayBot::Tap(const char* control) {
    TSCore::UI::Screen* screen = CurrentScreen();
    if (!screen) return;
    for (auto* rect : screen->gameObject()->GetComponentsInChildren<engine::RectTransform>()) {
        if (rect->gameObject()->name != control) continue;
        engine::Vector3 c[4];
        rect->GetWorldCorners(c);
        m_tapAt = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        Queue(engine::PointerEventType::Down, m_tapAt);
        m_upNext = true;
        return;
    }
}

void AutoplayBot::Press(bool down) {
    if (down == m_down) return;
    m_down = down;
    if (down) m_finger = {engine::Screen::width() / 2.0f, engine::Screen::height() - 20.0f};
    Queue(down ? engine::PointerEventType::Down : engine::PointerEventType::Up, m_finger);
}

void AutoplayBot::Play() {
    if (m_goal == Goal::LOSE) return;
    const bool blocking = ReachedBlocking();
    TimeManager* time = TimeManager::Instance();
    if (!m_down && blocking && time && time->canUseSlowDown()) {
        Press(true);
    } else if (m_down && blocking) {
        // Down the screen, the way both kinds of obstacle shrink, as far in a frame as a finger
        // moves in the frame's real time.
        const float dt = engine::Time::unscaledDeltaTime();
        m_finger.y = std::max(20.0f, m_finger.y - SLIDE_PIXELS_PER_SECOND * dt);
        Queue(engine::PointerEventType::Move, m_finger);
        // Well into the slide, so the picture shows the slowed world and the shrinking obstacle.
        if (!m_shrinkShot && engine::Time::timeScale() < 0.5f &&
            (m_slideSeconds += dt) + TIME_SLACK >= SHRINK_SHOT_AFTER_SECONDS) {
            m_shrinkShot = true;
            if (onMoment) onMoment("shrink");
        }
    } else if (m_down) {
        Press(false);
    }
}

bool AutoplayBot::Waited(double seconds) {
    m_waited += engine::Time::unscaledDeltaTime();
    if (m_waited + TIME_SLACK < seconds) return false;
    m_waited = 0;
    return true;
}

void AutoplayBot::Report(bool won, int64_t frame) {
    const std::string line =
        fmt::format("run {}: level {} {} after {:.2f} s, {} frames", m_runsDone + 1, m_level + 1,
                    won ? "level_complete" : "game_over", engine::Time::timeAsDouble() - m_startGameTime,
                    frame - m_startFrame);
    if (onRunLine)
        onRunLine(line);
    else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);  // a line per run as it ends, also when the output is a file
    }
    ++m_runsDone;
}

void AutoplayBot::Step(int64_t frame) {
    if (m_upNext) {
        Queue(engine::PointerEventType::Up, m_tapAt);
        m_upNext = false;
        return;
    }
    // The first scene has had its frame to bring the game up; without it there is nothing to play.
    // Looked for, not asked for: the singleton's accessor would make an empty game of its own.
    if (!m_firstStepDone) {
        m_firstStepDone = true;
        if (!engine::FindObjectOfType<GameLevels>(/*includeInactive=*/true)) {
            m_noGame = true;
            engine::Application::Quit();
            return;
        }
    }
    TSCore::UI::Screen* screen = CurrentScreen();
    GameLevels* levels = GameLevels::Instance();
    switch (m_phase) {
        case Phase::WAIT_START:
            if (!dynamic_cast<StartScreen*>(screen) || !levels || !levels->stageReady() || !Settled(screen))
                return;
            if (!m_startShot) {
                m_startShot = true;
                if (onMoment) onMoment("start");
            }
            if (!Waited(START_SETTLE_SECONDS)) return;
            m_level = levels->stageIndex();
            m_startGameTime = engine::Time::timeAsDouble();
            m_startFrame = frame;
            m_shrinkShot = false;
            m_slideSeconds = 0;
            Tap("Start");
            m_phase = Phase::RUNNING;
            return;
        case Phase::RUNNING: {
            CharacterPlayer* player = levels ? levels->player() : nullptr;
            if (player && player->stateMachine().IsState(CharacterPlayer::States::RUN))
                Play();
            else if (m_down && player && !player->stateMachine().IsState(CharacterPlayer::States::START))
                Press(false);
            const bool won = dynamic_cast<LevelCompleteScreen*>(screen) != nullptr;
            if (!won && !dynamic_cast<GameOverScreen*>(screen)) return;
            Press(false);
            Report(won, frame);
            m_phase = Phase::AT_END;
            return;
        }
        case Phase::AT_END:
            if (!Settled(screen)) return;
            if (!m_endShot) {
                m_endShot = true;
                if (onMoment) onMoment("end");
            }
            if (finished()) {
                engine::Application::Quit();
                return;
            }
            if (!Waited(END_SETTLE_SECONDS)) return;
            m_endShot = false;
            Tap("Continue");
            m_startShot = true;  // the start screen is shot once, for the first run
            m_phase = Phase::WAIT_START;
            return;
    }
}
