#pragma once
// Command-line options of the tiptoe program.
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    std::string script;  // "-" = standard input
    std::string scene;
    std::string dataDir;
    std::optional<unsigned> seed;
    float dt = 1.0f / 60.0f;
    bool dtGiven = false;  // a windowed run steps by `dt` too, not by the clock
    long frames = -1;  // -1 = until the game or the script ends
    std::string trace;
    std::string screenshot;
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool mute = false;
    bool debugKeys = false;
    std::string assets;
    bool autoplay = false;
    double autoplayLimit = 300;  // game seconds per level

    // Parses argv; returns an exit code when the program should stop (help, bad options).
    std::optional<int> parse(int argc, char** argv);
};
