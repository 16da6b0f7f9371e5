// tessel-runner: the game. Without a window it runs headless on a fixed clock.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/Startup.h"

int main(int argc, char** argv) {
    app::LaunchOptions options;
    CLI::App cli{"Tessel Runner: a one-finger arcade runner."};
    cli.add_option("--data-dir", options.dataDir,
                   "Folder for the player's saved data (default: XDG data folder)");
    cli.add_option("--max-seconds", options.maxSeconds,
                   "Quit through the normal quit path after S seconds of game time")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--no-render", options.noRender, "No window and no GL");
    cli.add_option("--scene", options.scene, "Scene to start with (default: the project's first scene)");
    cli.add_option("--assets", options.assetsDir, "The game's content folder (default: the built-in one)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--input", options.inputScript, "Pointer events to replay (JSON list of {t, type, x, y})")
        ->check(CLI::ExistingFile);
    cli.add_option("--fps", options.framesPerSecond, "Frames per second of the fixed clock")
        ->check(CLI::Range(1, 1000));
    CLI11_PARSE(cli, argc, argv);
    return app::Launch(options);
}
