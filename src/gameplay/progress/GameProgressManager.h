#pragma once
#include "core/SceneSingleton.h"
#include "engine/base/Event.h"
#include "engine/content/TypeBuilder.h"

namespace TSGameplay {

// The player's progress as levels made of stages: each completed stage counts, and once a level's
// number of stages is reached the level counts and LevelCompleted is raised. Both counters are
// written to saved data at every change (not flushed to disk here).
class GameProgressManager : public TSCore::SceneSingleton<GameProgressManager> {
public:
    static void Describe(engine::TypeBuilder<GameProgressManager>& type);

    static engine::Event<void()> LevelCompleted;
    // The highest level counted, so the shown number (one more) still fits an int.
    static constexpr int MAX_LEVEL = 2147483646;

    // The instance's counters; 0 when there is none (after the application quit).
    static int CurrentLevel();
    static int CurrentStage();

    // Counts a stage; true when that completed the level. A levelSize of 0 or less never completes
    // one. `score` is not used.
    bool CompleteStage(int levelSize = 1, int score = -1);
    void StartStage() {}
    void FailStage(int score = -1) { (void)score; }
    void OverrideLevel(int level);
    void OverrideStage(int stage);

    int m_currentLevel = 0;
    int m_currentStage = 0;

protected:
    void Init() override;

private:
    void StoreLevel();
    void StoreStage();
};

}  // namespace TSGameplay
