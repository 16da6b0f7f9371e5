/*
 * Defines the hub's events and the senders that raise them. Each sender raises its own event
 * directly, so listeners run before the send returns.
 */
#include "game/GameplayEvents.h"

// Constant-initialised, so they are usable from any other static initialiser.
constinit engine::Event<void(bool)> GameplayEvents::SlowDown;
constinit engine::Event<void()> GameplayEvents::LevelComplete;
constinit engine::Event<void()> GameplayEvents::StageComplete;
constinit engine::Event<void()> GameplayEvents::GameOver;
constinit engine::Event<void()> GameplayEvents::RestartedGame;
constinit engine::Event<void()> GameplayEvents::GameStarted;

// No last value is kept, so sending the same flag twice raises the event twice.
void GameplayEvents::SendSlowDown(bool enabled) {
    SlowDown.Raise(enabled);
}
void GameplayEvents::SendLevelCompleteEvent() {
    LevelComplete.Raise();
}
void GameplayEvents::SendStageCompleteEvent() {
    StageComplete.Raise();
}
void GameplayEvents::SendGameOverEvent() {
    GameOver.Raise();
}
void GameplayEvents::SendRestartGameEvent() {
    RestartedGame.Raise();
}
void GameplayEvents::SendGameStartedEvent() {
    GameStarted.Raise();
}
