/*
 * Leaves a lost run by sending the restart event and then putting the start screen in place.
 */
#include "game/GameOverScreen.h"

#include "engine/content/TypeBuilder.h"
#include "game/GameScreenManager.h"
#include "game/GameplayEvents.h"

void GameOverScreen::Describe(engine::TypeBuilder<GameOverScreen>& type) {
    type.Base<TSCore::UI::Screen>();
    type.Method("ResetGame", &GameOverScreen::ResetGame);
}

void GameOverScreen::ResetGame() {
    // Sent first, so listeners such as GameLevels hear of the restart before the screens change.
    GameplayEvents::SendRestartGameEvent();
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN);
}
