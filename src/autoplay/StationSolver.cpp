#include "autoplay/StationSolver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "autoplay/LevelRun.h"
#include "autoplay/Thumb.h"
#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavSystem.h"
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

// Just out from the middle of the volume's front edge (the side away from the
// station), clear of the pad, which other walks keep off (HazardAreas): the pad
// is walked onto from the front, where a level puts grass to hide in.
Vec3 StationSolver::goal(const LevelView&) const {
    PuzzleStation* s = station_.get();
    if (!s) return {};
    const Vec3 centre = volumeCentre();
    const Vec3 origin = s->transform().position();
    Vec3 out{centre.x - origin.x, 0, centre.z - origin.z};
    if (out.magnitude() < 1e-3f) return centre;
    out = out.normalized();
    float halfDepth = 0;
    if (auto* box = s->entity().getComponent<engine::BoxCollider>()) {
        const Vec3 local = engine::Quat::inverse(s->transform().rotation()) * out;
        halfDepth = std::fabs(local.x) * box->size.x / 2 + std::fabs(local.z) * box->size.z / 2;
    }
    return centre + out * (halfDepth + kFrontOff);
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
    waitForGuardsAway(play);
    const char* failed = !walkIn(play)        ? "the puzzle view never came"
                         : !this->play(play)  ? "the puzzle was not won"
                         : !handBack(play)    ? "the joystick never came back"
                                              : nullptr;
    if (std::getenv("TIPTOE_AUTOPLAY_ECHO"))
        std::fprintf(stderr, "%s: %s at %.2f\n", what().c_str(), failed ? failed : "solved",
                     engine::Time::time);
    return !failed;
}

// How far a guard walks to `to` (guards keep to the ground: a vault or a
// crawl between is no way); infinite when the ground does not join them.
float StationSolver::groundDistance(engine::World& world, Vec3 from, Vec3 to) {
    engine::NavSystem* nav = world.system<engine::NavSystem>();
    if (!nav || !nav->hasMesh()) return flatDistance(from, to);
    const std::vector<Vec3> way = nav->pathCorners(from, to);
    if (way.empty() || flatDistance(way.back(), to) > 1) return std::numeric_limits<float>::infinity();
    float length = flatDistance(from, way.front());
    for (size_t i = 1; i < way.size(); ++i) length += flatDistance(way[i - 1], way[i]);
    return length;
}

// Every guard charges at a player at a station until the joystick comes back:
// the way in waits (a while) until none is near.
void StationSolver::waitForGuardsAway(StationPlay& play) {
    const LevelView view(play.world());
    const Vec3 pad = volumeCentre();
    play.thumb().release();
    for (int i = 0; i < int(kGuardWaitSeconds * 60); ++i) {
        bool near = false;
        for (const GuardSight& g : view.guards())
            if (g.entity->activeInHierarchy() &&
                groundDistance(play.world(), g.entity->transform().position(), pad) < kGuardsAway)
                near = true;
        if (!near || !play.frame()) return;
    }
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
    if (!LevelView::inPuzzleView()) return false;
    if (std::getenv("TIPTOE_AUTOPLAY_ECHO"))
        if (engine::Entity* player = play.world().findWithTag("Player"))
            std::fprintf(stderr, "%s: in at %.2f %.2f at %.2f\n", what().c_str(),
                         player->transform().position().x, player->transform().position().z,
                         engine::Time::time);
    for (int i = 0; i < kEntryFrames && !LevelView::panelShown("ExitPanel"); ++i)
        if (!play.frame()) return false;
    return LevelView::panelShown("ExitPanel");
}

bool StationSolver::handBack(StationPlay& play) {
    for (int i = 0; i < kHandBackFrames && !LevelView::panelShown("JoyStickPanel"); ++i)
        if (!play.frame()) return false;
    return LevelView::panelShown("JoyStickPanel");
}


// The exit button goes at the win while the joystick stays away until the door
// has opened; after an exit (a forced one too) the joystick is back at once.
bool StationSolver::won() const {
    return !LevelView::panelShown("ExitPanel") && !LevelView::panelShown("JoyStickPanel");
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
    if (std::getenv("TIPTOE_AUTOPLAY_ECHO"))
        std::fprintf(stderr, "tap %.0f %.0f at %.2f\n", at.x, at.y, engine::Time::time);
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
