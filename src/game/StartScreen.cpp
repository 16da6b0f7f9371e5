/*
 * Replaces the start screen by the game screen; Describe registers StartGame by name so content
 * can bind it.
 */
#include "game/StartScreen.h"

#include "engine/content/TypeBuilder.h"
#include "game/GameScreenManager.h"

void StartScreen::Describe(engine::TypeBuilder<StartScreen>& type) {
    type.Base<TSCore::UI::Screen>();
    type.Method("StartGame", &StartScreen::StartGame);
}

void StartScreen::StartGame() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAME_SCREEN);
}
