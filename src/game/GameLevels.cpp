/*
 * Builds the current level's stage through a chain of callbacks: BuildStage unloads what is there,
 * LoadCurrent picks the level and asks for its pieces, and OnStageLoaded finds the runner, aims
 * the camera, applies the palette and raises StageReady. m_building spans the whole chain, so a
 * restart that arrives meanwhile is only noted in m_rebuildPending and served at the end. A win is
 * counted and saved when its end screen opens, ahead of the restart that reads the current level.
 */
#include "game/GameLevels.h"

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "facade/Tessel.h"
#include "game/CameraManager.h"
#include "game/GameManager.h"
#include "game/GameplayEvents.h"
#include "game/LevelPalette.h"
#include "gameplay/levels/SceneHandler.h"
#include "gameplay/levels/SceneRoot.h"
#include "gameplay/levels/SimplePaletteManager.h"
#include "gameplay/progress/GameProgressManager.h"

constinit engine::Event<void()> GameLevels::StageReady;

void GameLevels::Describe(engine::TypeBuilder<GameLevels>& type) {
    type.Base<engine::Behaviour>();
    type.Method("BuildStage", &GameLevels::BuildStage);
}

void GameLevels::OnEnable() {
    GameplayEvents::RestartedGame.Subscribe(BIND(this, GameplayEvents_RestartedGame));
    GameManager::EndScreenOpening.Subscribe(BIND(this, GameManager_EndScreenOpening));
}

void GameLevels::OnDisable() {
    GameplayEvents::RestartedGame.Unsubscribe(BIND(this, GameplayEvents_RestartedGame));
    GameManager::EndScreenOpening.Unsubscribe(BIND(this, GameManager_EndScreenOpening));
}

void GameLevels::Start() {
    BuildStage();
}

void GameLevels::GameplayEvents_RestartedGame() {
    BuildStage();
}

void GameLevels::GameManager_EndScreenOpening(CharacterPlayer::EndScreen screen) {
    if (screen != CharacterPlayer::EndScreen::LEVEL_COMPLETE) return;
    if (TSGameplay::GameProgressManager* progress = TSGameplay::GameProgressManager::Instance())
        progress->CompleteStage();
    // A won level stays won if the app is closed on the level-complete screen.
    Tessel::Save();
}

void GameLevels::BuildStage() {
    // Cleared before the early returns, so player() and stageReady() stop reporting the old stage
    // at once, even when the rebuild is only queued.
    m_ready = false;
    m_player = nullptr;
    // One stage at a time: a restart during a build builds again once this one is in.
    if (m_building) {
        // A flag, not a count: three restarts during one build still lead to a single rebuild.
        m_rebuildPending = true;
        return;
    }
    TSGameplay::SceneHandler* handler = TSGameplay::SceneHandler::Instance();
    if (!handler) return;
    m_building = true;
    // The callbacks may run after this object is gone, so they hold a Ref and do nothing once it
    // gives null.
    engine::Ref<GameLevels> self(this);
    handler->UnloadAll([self] {
        if (GameLevels* levels = self.Get()) levels->LoadCurrent();
    });
}

void GameLevels::LoadCurrent() {
    TSGameplay::SceneHandler* handler = TSGameplay::SceneHandler::Instance();
    if (!handler) {
        // Ends the build, or each later BuildStage would only queue itself.
        m_building = false;
        return;
    }
    m_stage = TSGameplay::GameProgressManager::CurrentLevel();
    engine::Ref<GameLevels> self(this);
    handler->LoadStage(
        m_stage,
        [self] {
            if (GameLevels* levels = self.Get()) levels->OnStageLoaded();
        },
        true);
}

void GameLevels::OnStageLoaded() {
    // Cleared before the pending check, since BuildStage would otherwise just queue itself again.
    m_building = false;
    if (m_rebuildPending) {
        m_rebuildPending = false;
        BuildStage();
        return;
    }
    TSGameplay::SceneHandler* handler = TSGameplay::SceneHandler::Instance();
    const std::vector<TSGameplay::SceneRoot*> roots = handler->GetAllRootsForStage(m_stage);
    // A scene loaded in place of everything took the pieces with it: nothing is built, and the
    // next restart builds again.
    if (roots.empty()) return;
    for (TSGameplay::SceneRoot* root : roots) {
        if (auto* player = root->GetComponentInChildren<CharacterPlayer>()) {
            m_player = player;
            break;
        }
    }
    if (!m_player) engine::Debug::LogError(fmt::format("GameLevels: stage {} has no runner.", m_stage));
    if (CameraManager* cameras = CameraManager::Instance(); cameras && m_player) {
        cameras->m_vcPlayer.SetFollow(m_player->transform());
        if (engine::VirtualCamera* camera = cameras->m_vcPlayer.vCamera.Get())
            camera->SetLookAt(m_player->transform());
    }
    if (auto* palettes = TSGameplay::SimplePaletteManager::Instance();
        palettes && !palettes->m_palettes.empty()) {
        // A palette of another class fails the cast and leaves the look unchanged.
        if (auto* look = dynamic_cast<LevelPalette*>(palettes->GetPaletteForLevel(m_stage))) look->Apply();
    }
    // Set before the raise, so listeners find stageReady() true. A stage with no runner gets here
    // too, with player() null.
    m_ready = true;
    StageReady.Raise();
}
