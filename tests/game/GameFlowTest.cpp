// The whole game from its first scene: the real screens, levels and runner, driven by pointer
// events at the real controls' places, over stored settings in a folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "core/AudioAccess.h"
#include "core/Umbrella.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/Screen.h"
#include "core/ui/ScreenManager.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "facade/Bootstrap.h"
#include "game/CameraManager.h"
#include "game/CharacterPlayer.h"
#include "game/GameLevels.h"
#include "game/GameManager.h"
#include "game/GameOverScreen.h"
#include "game/GameScreen.h"
#include "game/GameScreenManager.h"
#include "game/GameTypes.h"
#include "game/GameplayEvents.h"
#include "game/LevelCompleteScreen.h"
#include "game/LevelPalette.h"
#include "game/LevelSelectScreen.h"
#include "game/Shrinkable.h"
#include "game/ShrinkableMesh.h"
#include "game/ShrinkableScale.h"
#include "game/StartScreen.h"
#include "game/TestSingletons.h"
#include "game/TimeManager.h"
#include "gameplay/input/TouchArea.h"
#include "gameplay/levels/SceneHandler.h"
#include "gameplay/motion/RoutineRunner.h"
#include "gameplay/progress/GameProgressManager.h"

namespace {

using TSCore::Bootstrap;
using TSCore::Umbrella;
using States = CharacterPlayer::States;

// Each test starts with the Main scene loaded and its stage ready. Tap and PlayToWin queue pointer
// events and run frames, Until waits for a state, and the static helpers read screens, sound and
// obstacles from the live singletons. Logged errors and slow-down events gather in m_errors and
// m_slowDowns for the whole test, across a restart too.
class GameFlowTest : public enginetest::EngineTest {
protected:
    static constexpr int W = 540;
    static constexpr int H = 960;

    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test programs running at the same time out of one another's
        // settings. The folder is cleared first in case an earlier process with the same id left
        // one behind.
        m_dir = std::filesystem::temp_directory_path() / ("tessel-flow-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        Boot();
    }
    void TearDown() override {
        // Shut closes the stored settings, so the folder is deleted only after that.
        Shut();
        std::filesystem::remove_all(m_dir);
    }
    // The app's start as the runner does it; Shut and Boot again are a restart of the process.
    void Boot() {
        ASSERT_TRUE(
            engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
        // Must follow the load above, because the step length comes from the project settings.
        engine::Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), W, H);
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        RegisterGameTypes();
        engine::ContentLoader::InstallSceneLoader();
        engine::Input::Install();
        engine::Input::Reset();
        engine::AudioListener::Reset();
        ASSERT_TRUE(engine::AudioSystem::Start(engine::AudioOutput::Null));
        Umbrella::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        TSGameplay::TouchArea::ResetForTests();
        TimeManager::ResetForTests();
        engine::Debug::SetStderrEnabled(false);
        // Subscribed before the scene loads, so errors logged during the start are caught as well.
        // Stderr is off meanwhile, and the tests report them through m_errors.
        engine::Debug::logMessageReceived().Subscribe(m_capture);
        GameplayEvents::SlowDown.Subscribe(m_onSlowDown);
        // The stage to build follows from the stored level, so the settings must be open before
        // Main is loaded.
        engine::StoredSettings::Open(m_dir);
        // The log files go beside the settings, not into the user's own data folder, where test
        // programs running side by side would rotate one another's log.
        engine::Application::SetPersistentDataPath(m_dir);
        Bootstrap::SetRoutineRunnerSource(
            []() -> engine::Behaviour* { return TSGameplay::RoutineRunner::Instance(); });
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        // Loading the scene does not yet give a level; the stage becomes ready some frames later,
        // and tests that call Runner at once rely on this wait.
        ASSERT_TRUE(Until([] { return GameLevels::Instance()->stageReady(); }, 30));
    }
    // Takes the game down but leaves m_dir in place, so a following Boot opens the same settings
    // and finds the progress stored before. Pointers to game objects and assets taken before this
    // call must not be used after it.
    void Shut() {
        engine::Application::Quit();
        Frame();
        Bootstrap::SetRoutineRunnerSource(nullptr);
        // Both delegates capture this, so they are removed before the fixture can go away, and a
        // second Boot can subscribe them again without doubling the records.
        GameplayEvents::SlowDown.Unsubscribe(m_onSlowDown);
        engine::Debug::logMessageReceived().Unsubscribe(m_capture);
        engine::Debug::SetStderrEnabled(true);
        engine::Input::Reset();
        EngineTest::TearDown();
        engine::AudioSystem::Shutdown();
        engine::AudioListener::Reset();
        engine::Resources::UnloadAll();
        engine::RenderWorld::Shutdown();
        engine::Screen::Reset();
        Umbrella::ResetForTests();
        TSCore::UI::PopUpBase::ResetForTests();
        TSGameplay::TouchArea::ResetForTests();
        ResetGameSingletons();
        // Closed only after the scene objects and singletons are gone, so the settings stay open
        // for as long as the game's own objects exist.
        engine::StoredSettings::Close();
        engine::Application::ResetForTests();
        engine::ProjectSettings::ResetToDefaults();
        engine::Time::SetTimeScale(1);
    }

    // Tests the condition before each frame and once more after the last, so it runs no frame when
    // the condition already holds and at most limit frames otherwise. It returns false on a
    // timeout, which callers turn into a failure.
    template <class F>
    bool Until(F done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Null when no screen is open or when the open one is of another type, so it serves both as a
    // check and as a condition for Until.
    template <class S>
    static S* Current() {
        return dynamic_cast<S*>(TSCore::UI::ScreenManager::Instance()->GetCurrentScreen());
    }
    // The centre of a control of the current screen, in pixels.
    static engine::Vector2 Centre(const std::string& name) {
        TSCore::UI::Screen* screen = TSCore::UI::ScreenManager::Instance()->GetCurrentScreen();
        for (auto* rect : screen->gameObject()->GetComponentsInChildren<engine::RectTransform>())
            if (rect->gameObject()->name == name) {
                // Corners 0 and 2 are opposite, so their midpoint is the centre: (100, 200) and
                // (300, 260) give (200, 230).
                engine::Vector3 c[4];
                rect->GetWorldCorners(c);
                return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
            }
        // This failure does not stop the test; the caller goes on with the point (0, 0).
        ADD_FAILURE() << "no control " << name;
        return {};
    }
    // The place is worked out once, before the press, so the release lands on the same point even
    // if the control moves or its screen is replaced. Press and release each get a frame of their
    // own, so they are handled as two steps.
    void Tap(const std::string& control) {
        const engine::Vector2 at = Centre(control);
        engine::Input::QueueEvent({0, engine::PointerEventType::Down, at, 0});
        Frame();
        engine::Input::QueueEvent({0, engine::PointerEventType::Up, at, 0});
        Frame();
    }
    // Compares clips by address, which relies on Resources handing out the same object for the
    // same path. It is true only while the voice lasts, so tests ask right after the event.
    static bool OneShotPlaying(const char* path) {
        const engine::AudioClip* clip = engine::Resources::Load<engine::AudioClip>(path);
        for (const engine::AudioVoiceInfo& voice : engine::AudioSystem::Voices())
            if (voice.oneShot && voice.clip == clip) return true;
        return false;
    }
    // The clip the music channel loops, by its resource path; empty when none plays.
    static std::string Music() {
        // A missing audio manager, channel or clip, or one not looping, ends as an empty string,
        // while an unexpected clip gets its own text, so a failed comparison shows which it was.
        TSAudio::AudioManager* audio = Umbrella::Audio() ? Umbrella::Audio()->GetAudioManager() : nullptr;
        engine::AudioSource* source = audio ? audio->GetAudioSourceForChannel(1) : nullptr;
        if (!source || !source->isPlaying() || !source->loop() || !source->clip()) return "";
        for (const char* path : {"Audio/MusicMenu", "Audio/MusicMain"})
            if (engine::Resources::Load<engine::AudioClip>(path) == source->clip()) return path;
        return "another clip";
    }
    // A rebuilt level has a new runner, so a pointer from before a rebuild must be fetched again.
    // The result can also be null, which PlayToWin checks on each turn.
    static CharacterPlayer* Runner() { return GameLevels::Instance()->player(); }
    // Walks every loaded scene and not just the active one, so obstacles are found whichever scene
    // holds them. The list is built afresh on each call, because a rebuild replaces the objects.
    static std::vector<Shrinkable*> Obstacles() {
        std::vector<Shrinkable*> all;
        for (engine::Scene* scene : engine::SceneManager::AllLoadedScenes())
            for (engine::GameObject* root : scene->GetRootGameObjects())
                for (auto* s : root->GetComponentsInChildren<Shrinkable>()) all.push_back(s);
        return all;
    }
    // The collider belongs to the concrete kinds, so each is tried in turn. An obstacle of neither
    // kind, or one without a collider, counts as not blocking, as does one whose collider is
    // disabled or whose object is inactive.
    static bool Blocks(Shrinkable* s) {
        engine::Collider* c = nullptr;
        if (auto* scale = dynamic_cast<ShrinkableScale*>(s)) c = scale->m_collider.Get();
        if (auto* mesh = dynamic_cast<ShrinkableMesh*>(s)) c = mesh->m_collider.Get();
        return c && c->enabled() && c->gameObject()->activeInHierarchy();
    }

    // Plays a run as a person would: once a slow-down is granted and an obstacle is reached,
    // press at the top of the screen and slide down until nothing reached blocks, then release.
    void PlayToWin() {
        // The y axis points up, so 940 is 20 pixels below the top edge and sliding down lowers y.
        engine::Vector2 finger{W / 2.0f, H - 20.0f};
        bool down = false;
        // Ends when the runner leaves RUN, whether by winning or dying, or after 4000 frames. It
        // does not check for the win itself; callers do.
        for (int i = 0; i < 4000 && Runner() && Runner()->stateMachine().IsState(States::RUN); ++i) {
            bool blocking = false;
            for (Shrinkable* s : Obstacles())
                if ((s->shrinkTriggered() || s->IsState(Shrinkable::States::SHRINK)) && Blocks(s))
                    blocking = true;
            if (!down && blocking && TimeManager::Instance()->canUseSlowDown()) {
                // The last slide left the finger lower down, so each new press starts from the top
                // again and has the full way to go.
                finger.y = H - 20.0f;
                engine::Input::QueueEvent({0, engine::PointerEventType::Down, finger, 0});
                down = true;
            } else if (down && blocking) {
                // Eight pixels a frame, never below 20: the whole slide from 940 takes 115 frames.
                // At the bottom the finger goes on sending moves at the same place.
                finger.y = std::max(20.0f, finger.y - 8);
                engine::Input::QueueEvent({0, engine::PointerEventType::Move, finger, 0});
            } else if (down) {
                // Released as soon as nothing reached blocks any more, so the next obstacle starts
                // with a new press.
                engine::Input::QueueEvent({0, engine::PointerEventType::Up, finger, 0});
                down = false;
            }
            Frame();
        }
        // The run can end with the finger still down. No frame follows here, so this release is
        // handled in the caller's next one.
        if (down) engine::Input::QueueEvent({0, engine::PointerEventType::Up, finger, 0});
    }

    std::filesystem::path m_dir;
    std::vector<std::string> m_errors;
    std::vector<bool> m_slowDowns;
    // Kept as members because Unsubscribe must be given the same delegate that was subscribed.
    engine::Delegate<void(bool)> m_onSlowDown = [this](bool on) { m_slowDowns.push_back(on); };
    engine::Delegate<engine::Debug::LogMessageHandler> m_capture =
        [this](const std::string& m, const std::string&, engine::LogType t) {
            // Keeps errors only; warnings and plain messages do not fail a test.
            if (t == engine::LogType::Error) m_errors.push_back(m);
        };
};

TEST_F(GameFlowTest, AWonLevelOpensLevelCompleteAndItsControlBuildsTheNextLevelWhichARestartKeeps) {
    ASSERT_NE(Current<StartScreen>(), nullptr);
    CameraManager* cameras = CameraManager::Instance();
    // Priority decides between the two cameras: the start camera leads on the start screen, and
    // the order flips once the run begins.
    EXPECT_GT(cameras->m_vcStart.vCamera->priority(), cameras->m_vcPlayer.vCamera->priority());
    EXPECT_EQ(TSGameplay::GameProgressManager::CurrentLevel(), 0);
    CharacterPlayer* first = Runner();
    ASSERT_NE(first, nullptr);
    // A fresh runner is a new object; its memory may be the old one's (compare ids, not addresses).
    const int firstId = first->GetInstanceID();
    // The player camera follows this stage's runner.
    EXPECT_EQ(cameras->m_vcPlayer.vCamera->follow(), first->transform());

    EXPECT_EQ(Music(), "Audio/MusicMenu");
    Tap("Start");
    ASSERT_NE(Current<GameScreen>(), nullptr);
    // The music is read one frame after the screen has changed.
    Frame();
    EXPECT_EQ(Music(), "Audio/MusicMain");
    EXPECT_GT(cameras->m_vcPlayer.vCamera->priority(), cameras->m_vcStart.vCamera->priority());
    ASSERT_TRUE(Until([&] { return first->stateMachine().IsState(States::RUN); }, 5));
    PlayToWin();
    EXPECT_TRUE(first->stateMachine().IsState(States::WIN));
    Frame();
    EXPECT_TRUE(OneShotPlaying("Audio/NewRecord"));
    ASSERT_TRUE(Until([] { return Current<LevelCompleteScreen>() != nullptr; }, 200));
    // One slow-down per obstacle, each spent and given back.
    EXPECT_EQ(m_slowDowns, (std::vector<bool>{true, false, true, false}));
    // Progress has already moved on when the level-complete screen opens, before Continue is
    // tapped.
    EXPECT_EQ(TSGameplay::GameProgressManager::CurrentLevel(), 1);

    Tap("Continue");
    ASSERT_NE(Current<StartScreen>(), nullptr);
    EXPECT_GT(cameras->m_vcStart.vCamera->priority(), cameras->m_vcPlayer.vCamera->priority());
    // The start screen returns first and the new stage becomes ready within a few frames, so
    // Runner is asked only after this wait.
    ASSERT_TRUE(Until([] { return GameLevels::Instance()->stageReady(); }, 10));
    EXPECT_EQ(GameLevels::Instance()->stageIndex(), 1);
    ASSERT_NE(Runner(), nullptr);
    EXPECT_NE(Runner()->GetInstanceID(), firstId);
    // The second level wears the second palette: the fog it fades into is its sky's horizon.
    const engine::Color fog =
        engine::RenderWorld::lightingSettings(engine::SceneManager::GetActiveScene()).m_FogColor;
    auto* dusk = engine::Resources::Load<LevelPalette>("Palettes/Dusk");
    ASSERT_NE(dusk, nullptr);
    EXPECT_EQ(fog, dusk->m_fog);
    EXPECT_EQ(engine::Camera::main()->backgroundGradient(), dusk->m_sky);
    // The text after the check is evaluated only when the check fails, so front is never called on
    // an empty list.
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();

    // Closed and opened again: the second level comes back.
    Shut();
    Boot();
    EXPECT_EQ(TSGameplay::GameProgressManager::CurrentLevel(), 1);
    EXPECT_EQ(GameLevels::Instance()->stageIndex(), 1);
}

// No finger touches the screen during the first run, so the obstacles keep their size and the
// runner dies. The second run shows that the rebuilt level is in working order and can be won.
TEST_F(GameFlowTest, ARunNeverPressedFallsToGameOverAndTheRebuiltLevelPlaysAgainToAWin) {
    CharacterPlayer* first = Runner();
    ASSERT_NE(first, nullptr);
    const int firstId = first->GetInstanceID();
    Tap("Start");
    ASSERT_TRUE(Until([&] { return first->stateMachine().IsState(States::DEAD); }));
    // Taken at the moment of death, to show below that the game-over screen waits more than three
    // seconds of game time.
    const float died = engine::Time::time();
    // The hit is heard at once.
    Frame();
    EXPECT_TRUE(OneShotPlaying("Audio/ButtonNegative"));
    ASSERT_TRUE(Until([] { return Current<GameOverScreen>() != nullptr; }, 400));
    EXPECT_GT(engine::Time::time() - died, 3.0f);
    // Slow-down events come only from a press, and this run had none.
    EXPECT_TRUE(m_slowDowns.empty());

    Tap("Continue");
    ASSERT_NE(Current<StartScreen>(), nullptr);
    ASSERT_TRUE(Until([] { return GameLevels::Instance()->stageReady(); }, 10));
    // A lost run does not advance: the same stage is built again, and the stored level is still 0
    // further down.
    EXPECT_EQ(GameLevels::Instance()->stageIndex(), 0);
    CharacterPlayer* second = Runner();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstId);
    // The obstacles of the rebuilt stage must block again from the start.
    for (Shrinkable* s : Obstacles()) EXPECT_TRUE(Blocks(s));

    Tap("Start");
    ASSERT_TRUE(Until([&] { return second->stateMachine().IsState(States::RUN); }, 5));
    EXPECT_EQ(TSGameplay::GameProgressManager::CurrentLevel(), 0);
    PlayToWin();
    ASSERT_TRUE(Until([] { return Current<LevelCompleteScreen>() != nullptr; }, 200));
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(GameFlowTest, EachScreenIdentifierOpensItsOwnTemplateAndNoneOpensNothing) {
    using ID = GameScreenManager::ScreenID;
    struct Case {
        ID id;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        bool (*is)(TSCore::UI::Screen*);
    };
    const Case cases[] = {
        {ID::START_SCREEN, [](TSCore::UI::Screen* s) { return dynamic_cast<StartScreen*>(s) != nullptr; }},
        {ID::GAME_SCREEN, [](TSCore::UI::Screen* s) { return dynamic_cast<GameScreen*>(s) != nullptr; }},
        {ID::LEVEL_COMPLETE,
         [](TSCore::UI::Screen* s) { return dynamic_cast<LevelCompleteScreen*>(s) != nullptr; }},
        {ID::GAME_OVER, [](TSCore::UI::Screen* s) { return dynamic_cast<GameOverScreen*>(s) != nullptr; }},
        {ID::LEVEL_SELECT,
         [](TSCore::UI::Screen* s) { return dynamic_cast<LevelSelectScreen*>(s) != nullptr; }},
    };
    int started = 0;
    // Refers to a local counter, so it is unsubscribed before the test ends.
    engine::Delegate<void()> onStarted = [&] { ++started; };
    GameplayEvents::GameStarted.Subscribe(onStarted);
    for (const Case& c : cases) {
        TSCore::UI::Screen* screen = GameScreenManager::ReplaceScreen(c.id);
        ASSERT_NE(screen, nullptr) << static_cast<int>(c.id);
        EXPECT_TRUE(c.is(screen)) << static_cast<int>(c.id);
        Frame();
        // Counted after a frame, by which time the replaced screen must be off the stack and only
        // the new one left.
        EXPECT_EQ(TSCore::UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
    }
    // The game screen starts a run once per creation.
    EXPECT_EQ(started, 1);
    // A second game screen is a new creation, so the count goes from 1 to 2 although the
    // identifier is the same.
    GameScreenManager::ReplaceScreen(ID::GAME_SCREEN);
    Frame();
    EXPECT_EQ(started, 2);
    GameplayEvents::GameStarted.Unsubscribe(onStarted);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();

    // Comes last because it logs an error on purpose: the list had to be empty just above and must
    // now hold exactly one. The stack keeps the game screen opened before.
    EXPECT_EQ(GameScreenManager::PushScreen(ID::NONE), nullptr);
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(TSCore::UI::ScreenManager::Instance()->GetScreenStackCount(), 1);
}

TEST_F(GameFlowTest, AStartTappedWhileTheLevelIsStillBeingRebuiltStillRunsTheFreshRunner) {
    CharacterPlayer* first = Runner();
    ASSERT_NE(first, nullptr);
    const int firstId = first->GetInstanceID();
    Tap("Start");
    ASSERT_TRUE(Until([&] { return first->stateMachine().IsState(States::DEAD); }));
    ASSERT_TRUE(Until([] { return Current<GameOverScreen>() != nullptr; }, 400));
    // Continue, and the start control at once, before the rebuilt level is in.
    Tap("Continue");
    ASSERT_NE(Current<StartScreen>(), nullptr);
    // Makes sure the early tap is really tested: with the stage already ready, the next tap would
    // be an ordinary start.
    ASSERT_FALSE(GameLevels::Instance()->stageReady());
    Tap("Start");
    ASSERT_NE(Current<GameScreen>(), nullptr);
    ASSERT_TRUE(Until([] { return GameLevels::Instance()->stageReady(); }, 10));
    CharacterPlayer* second = Runner();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetInstanceID(), firstId);
    // No further tap is made, so the start given before the stage was ready must have been kept
    // for the new runner.
    ASSERT_TRUE(Until([&] { return second->stateMachine().IsState(States::RUN); }, 5));
    // Nothing of the lost run may carry over: no obstacle of the fresh stage has begun to shrink.
    for (Shrinkable* s : Obstacles()) EXPECT_TRUE(s->IsState(Shrinkable::States::IDLE));
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

}  // namespace
