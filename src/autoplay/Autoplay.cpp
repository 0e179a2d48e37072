#include "autoplay/Autoplay.h"

#include <cstdio>

#include "autoplay/ButtonStationSolver.h"
#include "autoplay/CageTask.h"
#include "autoplay/HazardAreas.h"
#include "autoplay/HouseTask.h"
#include "autoplay/LevelView.h"
#include "autoplay/PanelTapper.h"
#include "autoplay/PickupTask.h"
#include "autoplay/RotationStationSolver.h"
#include "autoplay/SpringStationSolver.h"
#include "autoplay/Thumb.h"
#include "engine/core/World.h"

namespace {

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

}  // namespace

std::string Autoplay::describe(const LevelOutcome& o) {
    const std::string figures = std::to_string(o.hits) + (o.hits == 1 ? " hit" : " hits") +
                                ", registered " + std::to_string(o.registrations) +
                                (o.registrations == 1 ? " time" : " times");
    if (o.won)
        return "autoplay " + o.level + ": won in " + seconds(o.seconds) + " s of game time, " +
               figures;
    return "autoplay " + o.level + ": not won (" + o.reason + ") after " + seconds(o.seconds) +
           " s of game time, " + figures;
}

int Autoplay::run() {
    for (;;) {
        std::string why;
        if (!waitForLevel(why)) {
            if (host_.stopped()) return 0;
            std::printf("autoplay: %s\n", why.c_str());
            return 1;
        }
        LevelView view(host_.world);
        const std::string level = view.levelName();
        const int controller = view.controller();
        if (settings_.untilRepeat && won_.count(level)) return 0;
        if (!startLevel(why)) {
            if (host_.stopped()) return 0;
            std::printf("autoplay %s: %s\n", level.c_str(), why.c_str());
            return 1;
        }
        const LevelOutcome outcome = playLevel();
        // Ended from outside (window closed, --frames): a demo just stops; a
        // proof of one level still says how far it got.
        if (host_.stopped() && !settings_.oneLevel) return 0;
        std::printf("%s\n", describe(outcome).c_str());
        std::fflush(stdout);
        if (outcome.won) won_.insert(level);
        if (settings_.oneLevel || (!outcome.won && settings_.untilRepeat)) return outcome.won ? 0 : 1;
        if (outcome.won) leaveWinPanel(controller);
        // A lost level: the lose panel's retry reloads it; anything else, go on.
        if (!outcome.won) retry(controller);
    }
}

// The level's controller and player up (after the title, a scene load).
bool Autoplay::waitForLevel(std::string& why) {
    LevelView view(host_.world);
    for (int i = 0; i < 3600; ++i) {
        if (host_.stopped()) return false;
        if (view.ready()) return true;
        host_.frame();
    }
    why = "no level came up within a minute of game time (scene \"" + view.levelName() +
          "\" has no level controller and player)";
    return false;
}

// Taps the start or tutorial panel until the level runs.
bool Autoplay::startLevel(std::string& why) {
    LevelView view(host_.world);
    Thumb thumb(host_.world);
    PanelTapper panels(host_, thumb);
    for (int i = 0; i < 600; ++i) {
        if (host_.stopped()) return false;
        if (view.started()) return true;
        if (panels.tapAny({"StartButton", "Teach1Button", "TapToPlayBtn"}).empty())
            for (int k = 0; k < 5; ++k) host_.frame();
    }
    why = "the level never started (no start button to tap)";
    return false;
}

LevelOutcome Autoplay::playLevel() {
    Thumb thumb(host_.world);
    LevelRun run(host_, thumb, settings_.levelTimeLimit);
    run.addKind(std::make_unique<PickupTask::Kind>());
    run.addKind(std::make_unique<CageTask::Kind>());
    run.addKind(std::make_unique<HouseTask::Kind>());
    run.addKind(std::make_unique<ButtonStationSolver::Kind>());
    run.addKind(std::make_unique<RotationStationSolver::Kind>());
    run.addKind(std::make_unique<SpringStationSolver::Kind>());
    run.addAvoidKind(std::make_unique<HazardAreas>());
    return run.play();
}

// The win panel's next button, once it takes taps; then the next scene comes.
void Autoplay::leaveWinPanel(int controller) {
    tapUntilLeft(controller, "NextButton");
}

// The lose panel counts down, then its retry button reloads the level.
void Autoplay::retry(int controller) {
    tapUntilLeft(controller, "ReButton");
}

void Autoplay::tapUntilLeft(int controller, const char* button) {
    Thumb thumb(host_.world);
    PanelTapper panels(host_, thumb);
    const LevelView view(host_.world);
    for (int i = 0; i < 1200 && !host_.stopped(); ++i) {
        if (view.controller() != controller) return;
        if (panels.tapAny({button}).empty()) host_.frame();
    }
}
