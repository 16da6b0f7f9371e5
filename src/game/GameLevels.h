#pragma once
#include "core/SceneSingleton.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "game/CharacterPlayer.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The level the player is on, built as a stage of scene pieces. At start it builds the saved
// level; a won level counts in the saved progress when its end screen opens; every restart
// rebuilds the stage of the current level, so each run meets a fresh character and fresh
// obstacles (the next level after a win, the same one after a fall).
class GameLevels : public TSCore::SceneSingleton<GameLevels> {
public:
    static void Describe(engine::TypeBuilder<GameLevels>& type);

    // Raised once a built stage's pieces are in and its runner is known.
    static engine::Event<void()> StageReady;

    bool stageReady() const { return m_ready; }
    // The stage on screen, or being built; -1 before the first.
    int stageIndex() const { return m_stage; }
    // The stage's runner; null while a stage is being built or when it has none.
    CharacterPlayer* player() const { return m_player.Get(); }

    // Unloads what is built and builds the current level's stage.
    void BuildStage();

protected:
    void Init() override {}
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void GameplayEvents_RestartedGame();
    void GameManager_EndScreenOpening(CharacterPlayer::EndScreen screen);
    void LoadCurrent();
    void OnStageLoaded();

    engine::Ref<CharacterPlayer> m_player;
    int m_stage = -1;
    bool m_ready = false;
    bool m_building = false;
    bool m_rebuildPending = false;
};
