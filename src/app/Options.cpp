/*
 * Declares the command line, lets CLI11 write the values straight into the fields, then checks
 * what it was not told to: the window size text and options that exclude each other. An empty
 * result means carry on; otherwise the value is the exit code, 2 for the checks made here.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "engine/core/Time.h"

std::optional<int> Options::parse(int argc, char** argv) {
    CLI::App cli{"Tiptoe Rescue: a stealth-and-rescue game"};
    std::string window;
    // An empty name would silently mean "the default" (or no file at all).
    const CLI::Validator named(
        [](std::string& value) {
            // For CLI11 a validator's non-empty text is the error and an empty one accepts the
            // value.
            return value.empty() ? std::string("an empty name; give one or leave the option out")
                                 : std::string();
        },
        "NAME");
    cli.add_flag("--headless", headless, "run without a window, GL or sound device");
    cli.add_option("--script", script,
                   "read automation commands from FILE (\"-\" = standard input)")
        ->check(named);
    cli.add_option("--scene", scene, "start in this scene instead of the start-up scene")
        ->check(named);
    cli.add_option("--data", dataDir, "keep saved progress and logs in DIR")
        ->check(named);
    cli.add_option("--seed", seed, "seed of the random source (headless default 0)");
    CLI::Option* dtOption =
        cli.add_option("--dt", dt,
                       "fixed frame time in seconds, at most the longest frame the world "
                       "counts (headless runs: 1/60 unless given; a windowed run given it "
                       "steps by it instead of the clock)")
            ->check(CLI::Range(0.0001, double(engine::Time::maximumDeltaTime)));
    // Since a negative count is refused here, -1 can only mean that the option was left out.
    cli.add_option("--frames", frames, "run N frames, then exit")->check(CLI::NonNegativeNumber);
    cli.add_option("--trace", trace, "write the run's trace as JSON lines to FILE")
        ->check(named);
    cli.add_option("--screenshot", screenshot, "save the last drawn frame to FILE at exit");
    cli.add_option("--window", window, "window size WxH (default 540x960)");
    cli.add_flag("--fullscreen", fullscreen, "start in fullscreen");
    cli.add_flag("--mute", mute, "no sound");
    cli.add_flag("--debug-keys", debugKeys, "allow developer keys");
    cli.add_option("--assets", assets,
                   "the assets folder (default: the one the build was made from)")
        ->check(named);
    cli.add_flag("--autoplay", autoplay,
                 "the game plays itself through the joystick and the panels; with --scene "
                 "and --headless it plays that level and exits 0 when it was won");
    cli.add_option("--autoplay-limit", autoplayLimit,
                   "game seconds the autoplay may take for one level (default 300)")
        ->check(CLI::Range(1.0, 86400.0));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help arrives here too; exit() prints the fitting text and returns the
        // code, 0 for help.
        return cli.exit(e);
    }
    // Taken from the count, not the value, so typing the default frame time still counts as giving
    // it.
    dtGiven = dtOption->count() > 0;
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // Exactly three fields must be read. "540x960" gives 540, x and 960; "540x960p" fills
        // `extra` as a fourth and "540" stops after one, so both are refused. Each side must lie
        // within 64 to 16384.
        if (std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
            (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "--window: expected WxH such as 540x960, got \"%s\"\n",
                         window.c_str());
            return 2;
        }
        windowWidth = w;
        windowHeight = h;
    }
    // Any count of 0 or more was typed by the user, so even --frames 0 clashes with a script.
    if (!script.empty() && frames >= 0) {
        std::fprintf(
            stderr,
            "--frames and --script do not go together: the script decides how many frames run\n");
        return 2;
    }
    if (autoplay && !script.empty()) {
        std::fprintf(stderr,
                     "--autoplay and --script do not go together: one of them plays the game\n");
        return 2;
    }
    return std::nullopt;
}
