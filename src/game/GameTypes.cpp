#include "game/GameTypes.h"

#include "engine/content/EngineTypes.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "game/ProjectSaveDataInterface.h"
#include "gameplay/motion/RoutineRunner.h"

void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    engine::TypeRegistry::Register<TSGameplay::RoutineRunner>();
    engine::TypeRegistry::Register<ProjectSaveDataInterface>();
}
