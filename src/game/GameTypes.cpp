/*
 * Registers the engine, gameplay-library, game, audio, haptics and framework classes with the type
 * registry in one straight run. The engine's types go in first through their own function, then
 * one Register call per class follows, grouped by area. The long include list belongs to these
 * calls, as each one names a class declared in those headers. What a class offers to content, such
 * as the m_canvas field of GameManager, is listed in its own Describe and not here.
 */
#include "game/GameTypes.h"
#include "audio/AudioAutoButton.h"
#include "audio/AudioChannel.h"
#include "audio/AudioInterface.h"
#include "audio/AudioSoundList.h"
#include "audio/SoundToggleWidget.h"
#include "core/AppDelegateLoudspeaker.h"
#include "core/CoreInputInterface.h"
#include "core/DeviceSettingsManager.h"
#include "core/TSInputController.h"
#include "core/ui/CoreUIInterface.h"
#include "core/ui/PopUpInfo.h"
#include "core/ui/ScreenManager.h"
#include "core/ui/TesselCanvas.h"
#include "core/ui/UIAnimator.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "facade/Bootstrap.h"
#include "facade/PopUpSettings.h"
#include "facade/SettingsButton.h"
#include "game/CameraManager.h"
#include "game/CharacterPlayer.h"
#include "game/CharacteraAnimator.h"
#include "game/CurveDirection.h"
#include "game/EaseIn.h"
#include "game/GameLevels.h"
#include "game/GameManager.h"
#include "game/GameOverScreen.h"
#include "game/GameScreen.h"
#include "game/LevelCompleteScreen.h"
#include "game/LevelNumberLabel.h"
#include "game/LevelPalette.h"
#include "game/LevelSelectScreen.h"
#include "game/ProjectSaveDataInterface.h"
#include "game/RunFeedback.h"
#include "game/RunnerSpawner.h"
#include "game/ScreenMusic.h"
#include "game/ShrinkableMesh.h"
#include "game/ShrinkableScale.h"
#include "game/StartScreen.h"
#include "game/TimeManager.h"
#include "game/TimeStopper.h"
#include "gameplay/input/InfinityControls.h"
#include "gameplay/input/SwipeDetector.h"
#include "gameplay/input/TouchArea.h"
#include "gameplay/levels/MultiSceneListData.h"
#include "gameplay/levels/SceneHandler.h"
#include "gameplay/levels/SceneRoot.h"
#include "gameplay/levels/SimplePaletteManager.h"
#include "gameplay/levels/SimpleSceneListData.h"
#include "gameplay/levels/StageDifficultyData.h"
#include "gameplay/motion/AndroidAdIcon.h"
#include "gameplay/motion/CameraAutoFit.h"
#include "gameplay/motion/EventPropagator.h"
#include "gameplay/motion/FlockAgent.h"
#include "gameplay/motion/FlockManager.h"
#include "gameplay/motion/FrameCounterWidget.h"
#include "gameplay/motion/HideCursor.h"
#include "gameplay/motion/KillMePlease.h"
#include "gameplay/motion/MatchBoxCollider.h"
#include "gameplay/motion/OffsetControl.h"
#include "gameplay/motion/Pattern.h"
#include "gameplay/motion/PatternDrawer.h"
#include "gameplay/motion/PatternMovement.h"
#include "gameplay/motion/RoutineRunner.h"
#include "gameplay/motion/Spline.h"
#include "gameplay/motion/SplineDrawer.h"
#include "gameplay/motion/SplinePlacer.h"
#include "gameplay/motion/TextWriter.h"
#include "gameplay/motion/TimerWidget.h"
#include "gameplay/motion/VirtualJoystick.h"
#include "gameplay/progress/GameProgressManager.h"
#include "gameplay/triggers/ExecuteOnTrigger.h"
#include "gameplay/triggers/ExecuteOnTrigger2D.h"
#include "haptics/HapticsManager.h"

// Adding a component or data asset takes two edits: its header among the includes and a Register
// line in the matching group.
void RegisterGameTypes() {
    // The engine's own types come ahead of the rest, as many of the game's classes describe
    // engine::Behaviour as their base.
    engine::RegisterEngineTypes();
    engine::TypeRegistry::Register<TSGameplay::RoutineRunner>();
    engine::TypeRegistry::Register<TSGameplay::PatternMovement>();
    engine::TypeRegistry::Register<TSGameplay::Pattern>();
    engine::TypeRegistry::Register<TSGameplay::PatternDrawer>();
    engine::TypeRegistry::Register<TSGameplay::Spline>();
    engine::TypeRegistry::Register<TSGameplay::SplineDrawer>();
    engine::TypeRegistry::Register<TSGameplay::SplinePlacer>();
    engine::TypeRegistry::Register<TSGameplay::FlockManager>();
    engine::TypeRegistry::Register<TSGameplay::FlockAgent>();
    // Drag controls and small stand-alone components of the motion library.
    engine::TypeRegistry::Register<TSGameplay::VirtualJoystick>();
    engine::TypeRegistry::Register<TSGameplay::OffsetControl>();
    engine::TypeRegistry::Register<TSGameplay::TimerWidget>();
    engine::TypeRegistry::Register<TSGameplay::TextWriter>();
    engine::TypeRegistry::Register<TSGameplay::KillMePlease>();
    engine::TypeRegistry::Register<TSGameplay::HideCursor>();
    engine::TypeRegistry::Register<TSGameplay::CameraAutoFit>();
    engine::TypeRegistry::Register<TSGameplay::FrameCounterWidget>();
    engine::TypeRegistry::Register<TSGameplay::EventPropagator>();
    engine::TypeRegistry::Register<TSGameplay::MatchBoxCollider>();
    engine::TypeRegistry::Register<TSGameplay::AndroidAdIcon>();
    // GameLevels and LevelNumberLabel read the current level from this class, and GameLevels tells
    // it of a win. With no instance the win is not counted.
    engine::TypeRegistry::Register<TSGameplay::GameProgressManager>();
    engine::TypeRegistry::Register<TSGameplay::TouchArea>();
    engine::TypeRegistry::Register<TSGameplay::SwipeDetector>();
    engine::TypeRegistry::Register<TSGameplay::InfinityControls>();
    // GameLevels unloads and loads stages through this one; with no instance, BuildStage returns
    // with nothing built.
    engine::TypeRegistry::Register<TSGameplay::SceneHandler>();
    // After a load GameLevels asks for the stage's roots and searches them in turn, stopping at
    // the first that holds a CharacterPlayer.
    engine::TypeRegistry::Register<TSGameplay::SceneRoot>();
    engine::TypeRegistry::Register<TSGameplay::SimpleSceneListData>();
    engine::TypeRegistry::Register<TSGameplay::MultiSceneListData>();
    engine::TypeRegistry::Register<TSGameplay::StageDifficultyData>();
    // GameLevels asks it for the level's palette, and leaves the look alone when there is no
    // instance or its list is empty.
    engine::TypeRegistry::Register<TSGameplay::SimplePaletteManager>();
    // The base that LevelPalette names in its Describe, so both have an entry. Its header comes in
    // through LevelPalette.h.
    engine::TypeRegistry::Register<TSGameplay::SimplePaletteScriptable>();
    // Describes only its base: the save buckets are made in code by CreateProjectBuckets, not set
    // from content.
    engine::TypeRegistry::Register<ProjectSaveDataInterface>();
    engine::TypeRegistry::Register<TimeManager>();
    engine::TypeRegistry::Register<TimeStopper>();
    // GameLevels finds the runner in a loaded stage by this class, and GameManager sets its static
    // hook for the end screens.
    engine::TypeRegistry::Register<CharacterPlayer>();
    engine::TypeRegistry::Register<CharacteraAnimator>();
    engine::TypeRegistry::Register<CurveDirection>();
    engine::TypeRegistry::Register<TSGameplay::ExecuteOnTrigger>();
    engine::TypeRegistry::Register<TSGameplay::ExecuteOnTrigger2D>();
    engine::TypeRegistry::Register<ShrinkableMesh>();
    engine::TypeRegistry::Register<ShrinkableScale>();
    // The game's flow: screens, the managers that open them, the camera rig and the levels.
    engine::TypeRegistry::Register<StartScreen>();
    engine::TypeRegistry::Register<GameScreen>();
    // This screen and GameOverScreen describe ResetGame by name, so that a control in the screen
    // can be bound to it.
    engine::TypeRegistry::Register<LevelCompleteScreen>();
    engine::TypeRegistry::Register<GameOverScreen>();
    engine::TypeRegistry::Register<LevelSelectScreen>();
    // Describes engine::Behaviour as its base, not the SceneSingleton template it derives from,
    // which has no entry in this list. GameLevels does the same.
    engine::TypeRegistry::Register<GameManager>();
    engine::TypeRegistry::Register<CameraManager>();
    engine::TypeRegistry::Register<GameLevels>();
    engine::TypeRegistry::Register<RunnerSpawner>();
    engine::TypeRegistry::Register<LevelNumberLabel>();
    // GameLevels gets this one through SimplePaletteManager and applies it only if the palette
    // found is of this class.
    engine::TypeRegistry::Register<LevelPalette>();
    engine::TypeRegistry::Register<ScreenMusic>();
    engine::TypeRegistry::Register<RunFeedback>();
    engine::TypeRegistry::Register<EaseIn>();
    // The audio and haptics services' components and the sound list.
    engine::TypeRegistry::Register<TSAudio::AudioSoundList>();
    engine::TypeRegistry::Register<TSAudio::AudioChannel>();
    engine::TypeRegistry::Register<TSAudio::AudioInterface>();
    engine::TypeRegistry::Register<TSAudio::AudioAutoButton>();
    engine::TypeRegistry::Register<TSAudio::SoundToggleWidget>();
    engine::TypeRegistry::Register<TSHaptics::HapticsManager>();
    // The framework's screen stack, pop-ups and UI helpers.
    engine::TypeRegistry::Register<TSCore::UI::Screen>();
    // GameManager gives it the root canvas, and GameScreenManager passes it the path of each
    // screen to open.
    engine::TypeRegistry::Register<TSCore::UI::ScreenManager>();
    engine::TypeRegistry::Register<TSCore::UI::UIAnimator>();
    engine::TypeRegistry::Register<TSCore::UI::PopUpInfo>();
    engine::TypeRegistry::Register<TSCore::UI::CoreUIInterface>();
    engine::TypeRegistry::Register<TSCore::UI::TesselCanvas>();
    // Start-up and the services it puts on objects of their own.
    engine::TypeRegistry::Register<TSCore::Bootstrap>();
    engine::TypeRegistry::Register<TSCore::CoreInputInterface>();
    engine::TypeRegistry::Register<TSCore::AppDelegateLoudspeaker>();
    engine::TypeRegistry::Register<TSCore::DeviceSettingsManager>();
    engine::TypeRegistry::Register<TSCore::TSInputController>();
    engine::TypeRegistry::Register<TSCore::UI::PopUpSettings>();
    engine::TypeRegistry::Register<TSCore::UI::SettingsButton>();
}
