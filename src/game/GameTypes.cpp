#include "game/GameTypes.h"

#include "audio/AudioChannel.h"
#include "audio/AudioInterface.h"
#include "audio/AudioSoundList.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "game/ProjectSaveDataInterface.h"
#include "gameplay/motion/RoutineRunner.h"
#include "haptics/HapticsManager.h"

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    engine::TypeRegistry::Register<TSGameplay::RoutineRunner>();
    engine::TypeRegistry::Register<ProjectSaveDataInterface>();
    // The audio and haptics services' components and the sound list.
    engine::TypeRegistry::Register<TSAudio::AudioSoundList>();
    engine::TypeRegistry::Register<TSAudio::AudioChannel>();
    engine::TypeRegistry::Register<TSAudio::AudioInterface>();
    engine::TypeRegistry::Register<TSHaptics::HapticsManager>();
}
