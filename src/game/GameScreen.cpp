/*
 * Sends the game-started event from Start, so opening this screen is what begins a run.
 */
#include "game/GameScreen.h"

#include "engine/content/TypeBuilder.h"
#include "game/GameplayEvents.h"

void GameScreen::Describe(engine::TypeBuilder<GameScreen>& type) {
    type.Base<TSCore::UI::Screen>();
}

void GameScreen::Start() {
    GameplayEvents::SendGameStartedEvent();
}
