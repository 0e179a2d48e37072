#pragma once
// The game playing itself, through a player's input alone (touches on the
// joystick and taps on the panels): taps through the start or tutorial panel,
// plays the level (LevelRun), taps the win panel's next button and goes on with
// the next level; a lost level is retried. One line per level played:
//
//   autoplay Level3: won in 58.2 s of game time, 0 hits, registered 0 times
//   autoplay Level3: not won (not won within 300 s of game time) after ...
//
// `oneLevel`: the run ends after the first level (exit status 0 when won).
// Otherwise it goes on level after level; with `untilRepeat` it ends once a level
// comes up that it has already won (all levels played), else it runs until the
// window is closed.
#include <set>
#include <string>

#include "autoplay/AutoplayHost.h"
#include "autoplay/LevelRun.h"

struct AutoplaySettings {
    double levelTimeLimit = 300;  // game seconds per level
    bool oneLevel = false;
    bool untilRepeat = false;
};

class Autoplay {
  public:
    Autoplay(AutoplayHost host, AutoplaySettings settings)
        : host_(std::move(host)), settings_(settings) {}
    // The exit status: 0 when every level played was won.
    int run();
    // The one line of a level's outcome.
    static std::string describe(const LevelOutcome& outcome);

  private:
    bool waitForLevel(std::string& why);
    bool startLevel(std::string& why);
    LevelOutcome playLevel();
    void leaveWinPanel(int controller);
    void retry(int controller);
    void tapUntilLeft(int controller, const char* button);

    AutoplayHost host_;
    AutoplaySettings settings_;
    std::set<std::string> won_;
};
