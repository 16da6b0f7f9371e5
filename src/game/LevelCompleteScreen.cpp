/*
 * Leaves a won run: the restart event makes GameLevels rebuild, with the win already counted when
 * this screen opened, and the start screen then takes over.
 */
#include "game/LevelCompleteScreen.h"

#include "engine/content/TypeBuilder.h"
#include "game/GameScreenManager.h"
#include "game/GameplayEvents.h"

void LevelCompleteScreen::Describe(engine::TypeBuilder<LevelCompleteScreen>& type) {
    type.Base<TSCore::UI::Screen>();
    type.Method("ResetGame", &LevelCompleteScreen::ResetGame);
}

void LevelCompleteScreen::ResetGame() {
    GameplayEvents::SendRestartGameEvent();
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN);
}
