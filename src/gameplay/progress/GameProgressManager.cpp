#include "gameplay/progress/GameProgressManager.h"

#include <algorithm>
#include <limits>

#include "facade/Tessel.h"
#include "gameplay/BucketGameplaySubmodule.h"

namespace TSGameplay {

engine::Event<void()> GameProgressManager::LevelCompleted;

void GameProgressManager::Describe(engine::TypeBuilder<GameProgressManager>& type) {
    type.Base<engine::Behaviour>();
    type.Method("StartStage", &GameProgressManager::StartStage);
}

void GameProgressManager::Init() {
    // Damaged saved data must not leave the player on a level that cannot be built, nor let the
    // next completion (or the shown number, one more) overflow.
    m_currentLevel =
        std::clamp(Tessel::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, 0), 0, MAX_LEVEL);
    m_currentStage = std::max(Tessel::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE, 0), 0);
}

int GameProgressManager::CurrentLevel() {
    GameProgressManager* instance = Instance();
    return instance ? instance->m_currentLevel : 0;
}

int GameProgressManager::CurrentStage() {
    GameProgressManager* instance = Instance();
    return instance ? instance->m_currentStage : 0;
}

bool GameProgressManager::CompleteStage(int levelSize, int) {
    // A damaged stored stage at the largest int must not wrap round and lose the won level.
    if (m_currentStage < std::numeric_limits<int>::max()) ++m_currentStage;
    StoreStage();
    if (levelSize <= 0 || m_currentStage < levelSize) return false;
    m_currentStage = 0;
    StoreStage();
    if (m_currentLevel < MAX_LEVEL) ++m_currentLevel;
    StoreLevel();
    LevelCompleted.Raise();
    return true;
}

void GameProgressManager::OverrideLevel(int level) {
    m_currentLevel = level;
    StoreLevel();
}

void GameProgressManager::OverrideStage(int stage) {
    m_currentStage = stage;
    StoreStage();
}

void GameProgressManager::StoreLevel() {
    Tessel::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, m_currentLevel);
}

void GameProgressManager::StoreStage() {
    Tessel::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE, m_currentStage);
}

}  // namespace TSGameplay
