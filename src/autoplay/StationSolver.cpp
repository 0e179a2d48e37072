#include "autoplay/StationSolver.h"

#include <cmath>

#include "autoplay/LevelRun.h"
#include "autoplay/Thumb.h"
#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "autoplay/LevelView.h"
#include "puzzles/PuzzleStation.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kEntryFrames = 180;    // from the volume's edge to the puzzle view
constexpr int kHandBackFrames = 600;  // from the win to the joystick (door and restore)

}  // namespace

StationSolver::StationSolver(PuzzleStation& station)
    : station_(&station), name_(station.entity().name()) {}

std::string StationSolver::what() const {
    return kindName() + " " + name_;
}

// Won once; the door opens and the joystick comes back (`solve` waits for that).
bool StationSolver::done(const LevelView&) const {
    PuzzleStation* s = station_.get();
    return !s || s->alreadySuccess;
}

Vec3 StationSolver::goal(const LevelView&) const {
    return volumeCentre();
}

Vec3 StationSolver::volumeCentre() const {
    PuzzleStation* s = station_.get();
    if (!s) return {};
    Vec3 p = s->transform().position();
    if (auto* box = s->entity().getComponent<engine::BoxCollider>())
        p = p + s->transform().rotation() * box->center;
    p.y = 0;
    return p;
}

bool StationSolver::arrive(LevelRun& run) {
    return solve(run);
}

bool StationSolver::solve(StationPlay& play) {
    if (!walkIn(play)) return false;
    if (!this->play(play)) return false;
    return handBack(play);
}

// The last steps into the volume: the puzzle view takes over on the way in.
bool StationSolver::walkIn(StationPlay& play) {
    const Vec3 centre = volumeCentre();
    for (int i = 0; i < kEntryFrames && !LevelView::inPuzzleView(); ++i) {
        engine::Entity* player = play.world().findWithTag("Player");
        if (!player) return false;
        play.thumb().steer(player->transform().position(), centre);
        if (!play.frame()) return false;
    }
    play.thumb().release();
    return LevelView::inPuzzleView() && play.frame();
}

bool StationSolver::handBack(StationPlay& play) {
    for (int i = 0; i < kHandBackFrames && !LevelView::panelShown("JoyStickPanel"); ++i)
        if (!play.frame()) return false;
    return LevelView::panelShown("JoyStickPanel");
}


bool StationSolver::won() const {
    return !LevelView::panelShown("ExitPanel");
}

std::optional<Vec2> StationSolver::onScreen(Vec3 p) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const Vec3 s = cam->WorldToScreenPoint(p);
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > float(engine::Screen::width) ||
        s.y > float(engine::Screen::height))
        return std::nullopt;
    return Vec2{s.x, s.y};
}

bool StationSolver::tapScreen(StationPlay& play, Vec2 at) {
    play.thumb().tapDown(at);
    if (!play.frame()) return false;
    play.thumb().tapUp(at);
    return play.frame();
}

bool StationSolver::tapAt(StationPlay& play, Vec3 p) {
    const std::optional<Vec2> at = onScreen(p);
    return at && tapScreen(play, *at);
}

// Left of the middle, above it: no panel of the puzzle view stands there (the tip
// is low in the middle, the exit button high on the right).
bool StationSolver::tapWorld(StationPlay& play) {
    return tapScreen(play, {float(engine::Screen::width) * 0.28f,
                            float(engine::Screen::height) * 0.62f});
}

bool StationSolver::litAs(const engine::Entity* shown, engine::Rgba lit) {
    if (!shown) return false;
    const auto* renderer = shown->getComponent<engine::MeshRenderer>();
    if (!renderer) return false;
    const engine::Rgba c = renderer->colour();
    return std::fabs(c.r - lit.r) + std::fabs(c.g - lit.g) + std::fabs(c.b - lit.b) < 0.1f;
}

bool StationSolver::frames(StationPlay& play, int count) {
    for (int i = 0; i < count; ++i)
        if (!play.frame()) return false;
    return true;
}
