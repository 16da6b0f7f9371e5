#pragma once
#include <array>
#include <string>

namespace TSCore::UI {
class Screen;
}

// The game's screens by identifier, each a template among the app's resources; opening one goes
// through the framework's screen stack.
class GameScreenManager {
public:
    GameScreenManager() = delete;

    enum class ScreenID {
        NONE = 0,
        START_SCREEN = 1,
        GAME_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        GAME_OVER = 4,
        LEVEL_SELECT = 5
    };

    static const std::array<std::string, 6> ScreenDir;

    static TSCore::UI::Screen* PushScreen(ScreenID screen, bool pushBehind = false);
    static TSCore::UI::Screen* ReplaceScreen(ScreenID screen, bool pushBehind = false);
    static void PopScreen();

private:
    static const std::string& GetScreenDir(ScreenID screen);
};
