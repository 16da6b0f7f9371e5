#pragma once
#include "core/ui/ScreenManager.h"
#include "game/CameraManager.h"
#include "game/GameLevels.h"
#include "game/GameManager.h"
#include "game/TimeManager.h"
#include "gameplay/levels/SceneHandler.h"
#include "gameplay/motion/RoutineRunner.h"
#include "gameplay/progress/GameProgressManager.h"

// The first scene's singletons go with the process; a test that loads it forgets them after.
inline void ResetGameSingletons() {
    TimeManager::ResetForTests();
    TSGameplay::GameProgressManager::ResetForTests();
    TSGameplay::SceneHandler::ResetForTests();
    TSGameplay::RoutineRunner::ResetForTests();
    TSCore::UI::ScreenManager::ResetForTests();
    GameManager::ResetForTests();
    GameLevels::ResetForTests();
    CameraManager::ResetForTests();
}
