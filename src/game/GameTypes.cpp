#include "game/GameTypes.h"

#include "audio/AudioAutoButton.h"
#include "audio/AudioChannel.h"
#include "audio/AudioInterface.h"
#include "audio/AudioSoundList.h"
#include "audio/SoundToggleWidget.h"
#include "core/ui/CoreUIInterface.h"
#include "core/ui/PopUpInfo.h"
#include "core/ui/ScreenManager.h"
#include "core/ui/TesselCanvas.h"
#include "core/ui/UIAnimator.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "game/ProjectSaveDataInterface.h"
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
#include "gameplay/motion/Pattern.h"
#include "gameplay/motion/PatternDrawer.h"
#include "gameplay/motion/PatternMovement.h"
#include "gameplay/motion/RoutineRunner.h"
#include "gameplay/progress/GameProgressManager.h"
#include "haptics/HapticsManager.h"

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    engine::TypeRegistry::Register<TSGameplay::RoutineRunner>();
    engine::TypeRegistry::Register<TSGameplay::PatternMovement>();
    engine::TypeRegistry::Register<TSGameplay::Pattern>();
    engine::TypeRegistry::Register<TSGameplay::PatternDrawer>();
    engine::TypeRegistry::Register<TSGameplay::GameProgressManager>();
    engine::TypeRegistry::Register<TSGameplay::TouchArea>();
    engine::TypeRegistry::Register<TSGameplay::SwipeDetector>();
    engine::TypeRegistry::Register<TSGameplay::InfinityControls>();
    engine::TypeRegistry::Register<TSGameplay::SceneHandler>();
    engine::TypeRegistry::Register<TSGameplay::SceneRoot>();
    engine::TypeRegistry::Register<TSGameplay::SimpleSceneListData>();
    engine::TypeRegistry::Register<TSGameplay::MultiSceneListData>();
    engine::TypeRegistry::Register<TSGameplay::StageDifficultyData>();
    engine::TypeRegistry::Register<TSGameplay::SimplePaletteManager>();
    engine::TypeRegistry::Register<TSGameplay::SimplePaletteScriptable>();
    engine::TypeRegistry::Register<ProjectSaveDataInterface>();
    engine::TypeRegistry::Register<TimeManager>();
    engine::TypeRegistry::Register<TimeStopper>();
    // The audio and haptics services' components and the sound list.
    engine::TypeRegistry::Register<TSAudio::AudioSoundList>();
    engine::TypeRegistry::Register<TSAudio::AudioChannel>();
    engine::TypeRegistry::Register<TSAudio::AudioInterface>();
    engine::TypeRegistry::Register<TSAudio::AudioAutoButton>();
    engine::TypeRegistry::Register<TSAudio::SoundToggleWidget>();
    engine::TypeRegistry::Register<TSHaptics::HapticsManager>();
    // The framework's screen stack, pop-ups and UI helpers.
    engine::TypeRegistry::Register<TSCore::UI::Screen>();
    engine::TypeRegistry::Register<TSCore::UI::ScreenManager>();
    engine::TypeRegistry::Register<TSCore::UI::UIAnimator>();
    engine::TypeRegistry::Register<TSCore::UI::PopUpInfo>();
    engine::TypeRegistry::Register<TSCore::UI::CoreUIInterface>();
    engine::TypeRegistry::Register<TSCore::UI::TesselCanvas>();
}
