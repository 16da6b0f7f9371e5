#include "gameplay/progress/GameProgressManager.h"

#include "facade/Tessel.h"
#include "gameplay/BucketGameplaySubmodule.h"

namespace TSGameplay {

engine::Event<void()> GameProgressManager::LevelCompleted;

void GameProgressManager::Describe(engine::TypeBuilder<GameProgressManager>& type) {
    type.Base<engine::Behaviour>();
    type.Method("StartStage", &GameProgressManager::StartStage);
}

void GameProgressManager::Init() {
    m_currentLevel = Tessel::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, 0);
    m_currentStage = Tessel::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE, 0);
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
    ++m_currentStage;
    StoreStage();
    if (levelSize <= 0 || m_currentStage < levelSize) return false;
    m_currentStage = 0;
    StoreStage();
    ++m_currentLevel;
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
