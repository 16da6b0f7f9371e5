/*
 * Turns a screen identifier into a resource path and passes it to the screen manager, so callers
 * never handle paths. With no screen manager the calls do nothing, and those that open a screen
 * return null.
 */
#include "game/GameScreenManager.h"

#include "core/ui/ScreenManager.h"

// Indexed by the ScreenID value, so the order must match the enum: GAME_OVER is 4 and picks the
// fifth entry. A new identifier needs its path at the same position and a larger array size.
const std::array<std::string, 6> GameScreenManager::ScreenDir = {
    "NONE",
    "Prefabs/Screens/StartScreen",
    "Prefabs/Screens/GameScreen",
    "Prefabs/Screens/LevelCompleteScreen",
    "Prefabs/Screens/GameOverScreen",
    "Prefabs/Screens/LevelSelectScreen",
};

TSCore::UI::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
    TSCore::UI::ScreenManager* manager = TSCore::UI::ScreenManager::Instance();
    return manager ? manager->PushScreen(GetScreenDir(screen), pushBehind) : nullptr;
}

TSCore::UI::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
    TSCore::UI::ScreenManager* manager = TSCore::UI::ScreenManager::Instance();
    return manager ? manager->ReplaceScreen(GetScreenDir(screen), pushBehind) : nullptr;
}

void GameScreenManager::PopScreen() {
    if (TSCore::UI::ScreenManager* manager = TSCore::UI::ScreenManager::Instance()) manager->PopScreen();
}

const std::string& GameScreenManager::GetScreenDir(ScreenID screen) {
    // A value outside the identifiers names no template, as NONE does, rather than reading past the list.
    const auto index = static_cast<size_t>(screen);
    // A negative value becomes a huge size_t and fails the test too, so -1 also gives the first
    // entry.
    return index < ScreenDir.size() ? ScreenDir[index] : ScreenDir[0];
}
