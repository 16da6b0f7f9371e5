// tessel-runner: the game. Without a window it runs headless on a fixed clock.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/Startup.h"
#include "engine/app/Application.h"
#include "engine/time/WallClock.h"

namespace {

// CLI11's own number checks print the whole double range, about 330 digits, and let "nan" through.
std::string PositiveSeconds(std::string& text) {
    // An empty return value is how a CLI11 validator says the text passed; a non-empty one becomes
    // the error message.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // strtod stops at the first character it cannot use, so `end` must reach the end of the text:
    // "2.5s" stops at the "s" and is refused. "nan" and "inf" are read to the end, and "1e999"
    // overflows to infinity, so isfinite has to turn those away. NaN would also slip past `value
    // <= 0`, because comparisons with it are false.
    if (text.empty() || end != begin + text.size() || !std::isfinite(value) || value <= 0)
        return fmt::format("must be a positive number of seconds, not \"{}\"", text);
    return {};
}

std::string AnySeconds(std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // The test for empty text matters here: strtod returns 0 for it with `end` equal to `begin`,
    // which would otherwise pass as a valid zero. Zero and negative numbers are accepted, so
    // "-86400" moves the clock one day back.
    if (text.empty() || end != begin + text.size() || !std::isfinite(value) ||
        std::fabs(value) > engine::WallClock::MAX_OFFSET_SECONDS)
        return fmt::format("must be a number of seconds within 10,000 years, not \"{}\"", text);
    return {};
}

// The text fields of LaunchOptions start out empty, so an empty argument would look the same as
// leaving the option out. Refusing it keeps the two apart.
std::string NotEmpty(std::string& text) {
    return text.empty() ? "must not be empty" : std::string();
}

}  // namespace

// Turns the command line into LaunchOptions and passes them to Launch, whose result becomes the
// process status. A usage error, --help or an early signal returns before Launch is called.
int main(int argc, char** argv) {
    // First of all: a SIGTERM or SIGINT at any later instant ends the run through the quit path.
    engine::Application::InstallSignalHandlers();
    // Declared before `cli`, which keeps references to these fields and fills them in while
    // parsing. A field whose option is not given keeps its default from LaunchOptions.
    app::LaunchOptions options;
    CLI::App cli{"Tessel Runner: a one-finger arcade runner."};
    cli.footer(
        "Exit status: 0 when the run ended and the data was saved, 1 for a run-time error, 2 for a usage\n"
        "error, 3 when the data could not be saved, 4 when another running game uses the data folder.");
    // Used by cli.exit below for real errors; a --help request prints the help text instead.
    cli.failure_message([](const CLI::App*, const CLI::Error& e) {
        return fmt::format("tessel-runner: {} (see tessel-runner --help)\n", e.what());
    });
    cli.add_option("--data-dir", options.dataDir,
                   "Folder for the player's saved data (default: XDG data folder)")
        ->check(CLI::Validator(NotEmpty, "DIR"));
    // PositiveSeconds refuses 0, so a maxSeconds of 0 after parsing can only mean that the option
    // was not given.
    cli.add_option("--max-seconds", options.maxSeconds,
                   "Quit through the normal quit path after S seconds of game time")
        ->check(CLI::Validator(PositiveSeconds, "S"));
    cli.add_flag("--no-render", options.noRender, "No window and no GL");
    cli.add_flag("--headless", options.headless, "Render offscreen (no window, no display server needed)");
    cli.add_option("--width", options.width, "Width of the window or offscreen frame in pixels (default 540)")
        ->check(CLI::Range(16, 8192));
    cli.add_option("--height", options.height,
                   "Height of the window or offscreen frame in pixels (default 960)")
        ->check(CLI::Range(16, 8192));
    cli.add_option("--screenshot-dir", options.screenshotDir,
                   "Write PNG screenshots here: the first frame, every --screenshot-every s, and the last")
        ->check(CLI::Validator(NotEmpty, "DIR"));
    cli.add_option("--screenshot-every", options.screenshotEvery,
                   "Seconds of game time between screenshots (default 1)")
        ->check(CLI::Validator(PositiveSeconds, "S"));
    cli.add_flag("--realtime", options.realtime,
                 "Pace the fixed clock to the wall clock, so a headless run lasts as long as it plays");
    cli.add_flag(
        "--debug-draw", options.debugDraw,
        "Draw the game's debug lines and wire shapes (also on with the stored setting Tessel.DebugDraw = 1)");
    cli.add_flag("--simulate-notch", options.simulateNotch,
                 "Give the screen a notched phone's safe area (bands at the top and bottom)");
    cli.add_option("--scene", options.scene, "Scene to start with (default: the project's first scene)")
        ->check(CLI::Validator(NotEmpty, "NAME"));
    cli.add_option("--assets", options.assetsDir, "The game's content folder (default: the built-in one)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--input", options.inputScript, "Pointer events to replay (JSON list of {t, type, x, y})")
        ->check(CLI::ExistingFile);
    // The value may be left out: a bare --autoplay takes the default string, "win", while
    // "--autoplay lose" takes the word. Without the option the field stays empty, which means a
    // person plays.
    cli.add_option("--autoplay", options.autoplay,
                   "A bot plays through the real touch input, to win (the default) or to lose")
        ->expected(0, 1)
        ->default_str("win")
        ->check(CLI::IsMember({"win", "lose"}));
    cli.add_option("--runs", options.runs, "Runs the --autoplay bot plays before the game quits (default 1)")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--fps", options.framesPerSecond, "Frames per second of the fixed clock")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--quality", options.quality,
                   "Quality level to render at, one of the project's (Low, Medium, High); default: the "
                   "project's own")
        ->check(CLI::Validator(NotEmpty, "LEVEL"));
    cli.add_option("--clock-offset", options.clockOffsetSeconds,
                   "Shift the calendar clock by S seconds (negative: into the past), e.g. 86400 for tomorrow")
        ->check(CLI::Validator(AnySeconds, "S"));
    // The transformer replaces the word with its enumerator's value before CLI11 stores it, and
    // refuses words that are not in the map. A new reachability name has to be added here, in the
    // description and in the option text.
    const std::map<std::string, engine::NetworkReachability> reachability = {
        {"none", engine::NetworkReachability::NotReachable},
        {"carrier", engine::NetworkReachability::ReachableViaCarrierDataNetwork},
        {"lan", engine::NetworkReachability::ReachableViaLocalAreaNetwork}};
    cli.add_option("--internet", options.internet,
                   "What the game is told about the network: none, carrier or lan (default: lan)")
        ->transform(CLI::CheckedTransformer(reachability))
        ->option_text("none|carrier|lan");
    // --help also leaves parse as an exception, so the catch handles both help and errors. The
    // rules that join several options come after parse, when it is known which were given, and
    // throw the same kind of exception to share that path.
    try {
        cli.parse(argc, argv);
        // Counts the options rather than comparing sizes with the defaults, so an explicit
        // "--width 540" still marks the size as given.
        options.sizeGiven = cli.count("--width") + cli.count("--height") > 0;
        if (options.noRender && options.headless)
            throw CLI::ValidationError("--headless",
                                       "renders offscreen; --no-render renders nothing: choose one");
        // Goes by presence, not value: "--runs 1" equals the default but is still refused without
        // --autoplay.
        if (cli.count("--runs") > 0 && cli.count("--autoplay") == 0)
            throw CLI::ValidationError("--runs", "counts the bot's runs: add --autoplay");
        if (cli.count("--autoplay") > 0 && cli.count("--input") > 0)
            throw CLI::ValidationError("--input",
                                       "replays a finger the --autoplay bot already moves: choose one");
        if (options.noRender && !options.screenshotDir.empty())
            throw CLI::ValidationError("--screenshot-dir", "needs rendering: drop --no-render");
    } catch (const CLI::ParseError& e) {
        // CLI11's own codes (105, 109, ...) would mean nothing to a script; --help is not an error.
        return cli.exit(e) == 0 ? app::kExitOk : app::kExitUsage;
    }
    // Nothing has been read or written yet, so there is nothing to save; one that comes during
    // start-up is taken by the first frame.
    if (engine::Application::TakeSignalQuitRequest()) {
        std::printf(
            "tessel-runner: a signal asked it to quit before start-up; nothing was read or written.\n");
        // Being asked to quit counts as a normal end, so a script sees 0 here, just as it does
        // after --help.
        return app::kExitOk;
    }
    return app::Launch(options);
}
