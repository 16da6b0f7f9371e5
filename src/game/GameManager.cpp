/*
 * Links the runner to the screens. Init puts OpenEndScreen into a static hook on CharacterPlayer,
 * hands the root canvas to the screen manager and opens the start screen. When the hook is called,
 * OpenEndScreen announces the screen and then swaps it in.
 */
#include "game/GameManager.h"

#include "core/ui/ScreenManager.h"
#include "engine/content/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "game/GameScreenManager.h"

constinit engine::Event<void(CharacterPlayer::EndScreen)> GameManager::EndScreenOpening;

void GameManager::Describe(engine::TypeBuilder<GameManager>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_canvas", &GameManager::m_canvas);
}

void GameManager::Init() {
    CharacterPlayer::s_openEndScreen = &GameManager::OpenEndScreen;
    // Comes before the push below, so the root canvas is set by the time the start screen opens.
    if (TSCore::UI::ScreenManager* screens = TSCore::UI::ScreenManager::Instance())
        screens->SetRootCanvas(m_canvas.Get());
    GameScreenManager::PushScreen(GameScreenManager::ScreenID::START_SCREEN);
}

void GameManager::OnDestroy() {
    // The hook must not outlive the manager that opens the screens.
    CharacterPlayer::s_openEndScreen = nullptr;
}

void GameManager::OpenEndScreen(CharacterPlayer::EndScreen screen) {
    // Raised first, so GameLevels can count and save a win before the level-complete screen is
    // asked for.
    EndScreenOpening.Raise(screen);
    GameScreenManager::ReplaceScreen(screen == CharacterPlayer::EndScreen::LEVEL_COMPLETE
                                         ? GameScreenManager::ScreenID::LEVEL_COMPLETE
                                         : GameScreenManager::ScreenID::GAME_OVER);
}
