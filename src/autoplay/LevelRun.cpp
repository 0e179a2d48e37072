#include "autoplay/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

#include "autoplay/TourPlanner.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/services/Log.h"

using engine::Vec3;

namespace {

constexpr float kPace = 2.4f;    // metres per second at full stick
constexpr float kReact = 0.5f;  // from a lifted thumb to a held crouch, with a margin
constexpr int kTriesPerTask = 3;
constexpr float kAvoidMargin = 0.3f;  // metres kept clear of a hazard's edge
// A long way across a patrol is seldom clear as a whole: after this long a wait,
// the first few metres will do (the watch on the way crouches when a cone comes).
constexpr int kPatientPolls = 30;  // of 0.1 s
constexpr float kShortWay = 3;      // metres
// Held up this long, a walk gives way to another task if there is one (its way
// starts elsewhere); the last task goes round by grass.
constexpr int kGiveUpPolls = 50;
constexpr double kWalkPatience = 10;  // seconds without coming half a metre closer
// The last dash to a goal that ends the level: at most this long (the guards'
// distances are DashTiming's).
constexpr float kDashLength = 3;
// Held up this long, it looks for a way round (and again as often).
constexpr int kRoundPolls = 8;
constexpr int kStepBackPolls = 10;       // held up this long within a guard's reach, it steps back
constexpr float kRoundAhead = 10;        // metres of the way a way round replaces
constexpr float kStepBackRange = 0.45f;  // metres beyond a cone's radius on a step back
constexpr float kStepBackAngle = 5;      // degrees beside a cone's side on a step back
// Out of reach: beyond a cone's radius by this much (its walk after a pick too).
constexpr float kReachMargin = 1.0f;

// The first `length` metres of a way.
std::vector<Vec3> wayStart(const std::vector<Vec3>& way, float length) {
    std::vector<Vec3> out;
    if (way.empty()) return out;
    out.push_back(way.front());
    for (size_t i = 1; i < way.size(); ++i) {
        const float d = flatDistance(way[i - 1], way[i]);
        if (d >= length) {
            const float f = d > 1e-4f ? length / d : 0;
            out.push_back(way[i - 1] + (way[i] - way[i - 1]) * f);
            return out;
        }
        length -= d;
        out.push_back(way[i]);
    }
    return out;
}

// A corner taken a little wide: the wall it turns round lies inside the turn, so
// the aim moves a quarter metre the other way.
Vec3 wide(Vec3 before, Vec3 at, Vec3 after) {
    const float a = flatDistance(before, at), b = flatDistance(after, at);
    if (a < 1e-3f || b < 1e-3f) return at;
    const float ux = (before.x - at.x) / a + (after.x - at.x) / b;
    const float uz = (before.z - at.z) / a + (after.z - at.z) / b;
    const float u = std::hypot(ux, uz);
    if (u < 1e-3f) return at;
    return {at.x - ux / u * 0.25f, at.y, at.z - uz / u * 0.25f};
}

// Adds the game time of its scope to `into`.
struct Stopwatch {
    Stopwatch(const engine::World& world, double& into)
        : world(world), into(into), from(world.time()) {}
    ~Stopwatch() { into += world.time() - from; }
    const engine::World& world;
    double& into;
    double from;
};

Vec3 flatDirection(Vec3 from, Vec3 to) {
    Vec3 d{to.x - from.x, 0, to.z - from.z};
    return d.magnitude() > 1e-3f ? d.normalized() : Vec3{};
}

}  // namespace

LevelRun::LevelRun(AutoplayHost& host, Thumb& thumb, double timeLimit)
    : host_(host),
      thumb_(thumb),
      view_(host.world),
      lookout_(view_),
      forecast_([this](Vec3 a, Vec3 b) { return view_.sightBlocked(a, b); }),
      closeForecast_([this](Vec3 a, Vec3 b) { return view_.sightBlocked(a, b); },
                     ConeForecast::kBehindBack),
      planner_([this](Vec3 a, Vec3 b) { return walkLength(a, b); }, kPace),
      round_(WayRoundRules{[this](Vec3 a, Vec3 b) { return corners(a, b); },
                           [this](const std::vector<Vec3>& way) {
                               WayTiming walking;
                               walking.pace = kPace;
                               return clear(way, walking, false);
                           },
                           [this](Vec3 p) { return onGround(p); },
                           [this](Vec3 p, float ahead) {
                               return forecast_.exposure(lookout_.guards(), p, ahead,
                                                         WayTiming{}.paceSlack);
                           },
                           kPace}),
      timeLimit_(timeLimit) {}

bool LevelRun::frame() {
    if (!ended_.empty()) return false;
    host_.frame();
    if (host_.stopped()) {
        ended_ = "the run was ended";
        return false;
    }
    if (!view_.ready() || view_.controller() != controller_) {
        ended_ = "the level was left";
        return false;
    }
    const double now = host_.world.time();
    lookout_.look(now);
    const int health = view_.health();
    if (health < lastHealth_) {
        hits_ += lastHealth_ - health;
        if (std::getenv("TIPTOE_AUTOPLAY_ECHO")) {
            const Vec3 at = view_.player();
            std::fprintf(stderr, "hit at %.2f %.2f at %.2f\n", at.x, at.z, now);
            echoGuards();
        }
    }
    lastHealth_ = health;
    if (view_.lost()) {
        ended_ = "lost: the player's health ran out";
        return false;
    }
    if (now - startedAt_ > timeLimit_) {
        ended_ = "not won within " + std::to_string(static_cast<int>(timeLimit_)) +
                 " s of game time";
        return false;
    }
    return true;
}

bool LevelRun::frames(int count) {
    for (int i = 0; i < count; ++i)
        if (!frame()) return false;
    return true;
}

LevelOutcome LevelRun::play() {
    LevelOutcome out;
    controller_ = view_.controller();
    out.level = view_.levelName();
    startedAt_ = host_.world.time();
    lastHealth_ = view_.health();
    planner_.setTraversals(view_.traversals());
    for (const auto& kind : avoidKinds_) kind->addAreas(view_, areas_);
    lookout_.look(startedAt_);

    while (!view_.arrived() && ended_.empty()) {
        auto tasks = currentTasks();
        AutoplayTask* task = pickTask(tasks);
        if (!task) {  // nothing reachable yet: the house may be landing, a door opening
            thumb_.release();
            frames(30);
            continue;
        }
        engine::Log::info("autoplay: " + task->what());
        othersOpen_ = tasks.size() > 1;
        const std::string key = taskKey(*task);
        const bool finished = doTask(*task) && frames(2) && task->done(view_);
        if (task->opensWays() || view_.houseShown() != houseWasShown_) {
            walkCache_.clear();
            groundCache_.clear();
        }
        houseWasShown_ = view_.houseShown();
        if (finished) lastFailed_.clear();
        if (!finished && ended_.empty()) {
            ++spent_.gaveWay;
            ++failures_[key];
            lastFailed_ = key;
            thumb_.release();
            frames(10);
        }
    }
    thumb_.release();
    echoTimeSpent();
    out.hits = hits_;
    // What the play showed; the walk-off after the win is the game's, not the player's.
    out.registrations = lookout_.registrations();
    if (!view_.arrived()) {
        out.reason = ended_;
        out.seconds = host_.world.time() - startedAt_;
        return out;
    }
    out.seconds = host_.world.time() - startedAt_;
    // The walk to the ending point and the dance; the win panel comes up after it.
    for (int i = 0; i < 900; ++i) {
        engine::Entity* panel = host_.world.find("WinPanel");
        if (panel && panel->activeInHierarchy()) {
            out.won = true;
            break;
        }
        if (!frame()) break;
    }
    out.hits = hits_;
    if (!out.won) out.reason = ended_.empty() ? "the win panel never showed" : ended_;
    return out;
}

// Tasks are told apart by what and where (fruit may share a name).
std::string LevelRun::taskKey(const AutoplayTask& task) const {
    const Vec3 goal = task.goal(view_);
    return task.what() + "@" + std::to_string(std::lround(goal.x * 10)) + "," +
           std::to_string(std::lround(goal.z * 10));
}

// The first task of the shortest tour through the open tasks of the lowest rank
// (those that failed often go last); the one that failed last waits its turn
// until another has been done.
AutoplayTask* LevelRun::pickTask(const std::vector<std::unique_ptr<AutoplayTask>>& tasks) {
    struct Open {
        AutoplayTask* task;
        Vec3 goal;
        std::string key;
        float cost;
        std::pair<bool, int> tier;
    };
    std::vector<Open> open;
    const Vec3 at = view_.player();
    for (const auto& task : tasks) {
        const Vec3 goal = task->goal(view_);
        if (avoided(goal)) continue;
        const auto legs = planner_.plan(at, goal);
        if (!legs) continue;
        const std::string key = taskKey(*task);
        open.push_back({task.get(), goal, key, planner_.cost(*legs, at),
                        {failures_[key] >= kTriesPerTask, task->rank()}});
    }
    if (open.empty()) return nullptr;
    const auto first = std::min_element(open.begin(), open.end(), [](const Open& a, const Open& b) {
                           return a.tier < b.tier;
                       })->tier;
    std::erase_if(open, [&](const Open& o) { return o.tier != first; });
    std::vector<std::vector<float>> cost(open.size() + 1, std::vector<float>(open.size() + 1, 0));
    for (size_t j = 0; j < open.size(); ++j) {
        cost[0][j + 1] = open[j].cost;
        for (size_t i = 0; i < open.size(); ++i)
            if (i != j) cost[i + 1][j + 1] = wayCost(open[i].goal, open[j].goal);
    }
    const std::vector<int> tour = TourPlanner::order(cost);
    for (int i : tour)
        if (open[i].key != lastFailed_) return open[i].task;
    return open[tour.front()].task;
}

std::vector<std::unique_ptr<AutoplayTask>> LevelRun::currentTasks() {
    std::vector<std::unique_ptr<AutoplayTask>> all, open;
    for (const auto& kind : kinds_) kind->addTasks(view_, all);
    for (auto& task : all)
        if (!task->done(view_) && task->open(view_)) open.push_back(std::move(task));
    return open;
}

bool LevelRun::doTask(AutoplayTask& task) {
    finalGoal_ = task.endsTheLevel();
    auto legs = planner_.plan(view_.player(), task.goal(view_));
    if (!legs || !follow(*legs, task.within())) return false;
    return task.arrive(*this);
}

bool LevelRun::follow(const std::vector<RouteLeg>& legs, float within) {
    for (size_t i = 0; i < legs.size(); ++i) {
        if (view_.inPuzzleView()) return true;
        if (std::getenv("TIPTOE_AUTOPLAY_ECHO"))
            std::fprintf(stderr, "leg %s %.2f %.2f -> %.2f %.2f at %.2f\n",
                         legs[i].traverse ? "traverse" : "walk", legs[i].from.x, legs[i].from.z,
                         legs[i].to.x, legs[i].to.z, host_.world.time());
        const bool last = i + 1 == legs.size();
        const bool ok = legs[i].traverse ? traverse(legs[i])
                                         : walkTo(legs[i].to, last ? within : 0.15f);
        if (!ok) return false;
    }
    return true;
}

bool LevelRun::traverse(const RouteLeg& leg) {
    const Traversal& t = planner_.traversals()[leg.traversal];
    if (!walkTo(leg.from, 0.15f)) return false;
    // Only once the crossing and the landing stay out of sight until the crouch
    // holds there: the crossing goes at the traversal's own pace, and on time.
    WayTiming crossing;
    crossing.pace = std::max(0.5f, flatDistance(view_.player(), leg.to)) / t.seconds;
    crossing.paceSlack = 0.1f;
    // The crouch shows about a quarter second after the landing.
    crossing.settle = 0.4f;
    if (!waitUntilSafe({view_.player(), leg.to}, crossing, true)) return false;
    bool started = false;
    for (int i = 0; i < 90 && !started; ++i) {
        thumb_.steer(view_.player(), leg.to);
        if (!frame()) return false;
        started = view_.traversing();
    }
    if (!started) return false;
    if (std::getenv("TIPTOE_AUTOPLAY_ECHO"))
        std::fprintf(stderr, "traversal under way at %.2f\n", host_.world.time());
    for (int i = 0; i < 600 && view_.traversing(); ++i)
        if (!frame()) return false;
    thumb_.release();
    return !view_.traversing() && flatDistance(view_.player(), leg.to) < 0.6f;
}

// The mesh's way from `from` to `to`; empty when the ground does not join them.
std::vector<Vec3> LevelRun::meshWay(Vec3 from, Vec3 to) const {
    engine::NavSystem* nav = host_.world.system<engine::NavSystem>();
    if (!nav || !nav->hasMesh()) return {};
    std::vector<Vec3> way = nav->pathCorners(from, to);
    if (way.empty() || flatDistance(way.back(), to) > 0.5f) return {};
    way.front() = from;
    if (flatDistance(way.back(), to) > 0.05f) way.push_back(to);
    if (way.size() < 2) way.push_back(to);
    return way;
}

// The first avoided area the way runs into (not counting where it starts:
// a walker brushed to an area's edge may still walk away from it).
const AvoidArea* LevelRun::crossed(const std::vector<Vec3>& way) const {
    if (areas_.empty()) return nullptr;
    for (const auto& [s, p] : sampleWay(way, 0.2f)) {
        if (s < 0.4f) continue;
        for (const auto& area : areas_)
            if (area->covers(p, kAvoidMargin)) return area.get();
    }
    return nullptr;
}

// The shortest way that keeps out of the avoided areas: the mesh's way, or one
// bent round the corners of the areas it would cross.
std::vector<Vec3> LevelRun::corners(Vec3 from, Vec3 to, int bends) const {
    std::vector<Vec3> way = meshWay(from, to);
    if (way.empty()) return {};
    const AvoidArea* area = crossed(way);
    if (!area) return way;
    if (bends == 0) return {};
    std::vector<Vec3> best;
    float bestLength = std::numeric_limits<float>::infinity();
    for (const Vec3 corner : area->around(kAvoidMargin + 0.25f)) {
        if (avoided(corner)) continue;
        const std::vector<Vec3> first = meshWay(from, corner);
        if (first.empty() || crossed(first)) continue;
        const std::vector<Vec3> rest = corners(corner, to, bends - 1);
        if (rest.empty()) continue;
        std::vector<Vec3> joined = first;
        joined.insert(joined.end(), rest.begin() + 1, rest.end());
        const float length = wayLength(joined);
        if (length < bestLength) {
            bestLength = length;
            best = std::move(joined);
        }
    }
    return best;
}

std::optional<float> LevelRun::walkLength(Vec3 from, Vec3 to) const {
    auto q = [](float v) { return std::lround(v * 20); };
    const auto key = std::tuple{q(from.x), q(from.z), q(to.x), q(to.z)};
    if (auto it = walkCache_.find(key); it != walkCache_.end()) return it->second;
    const std::vector<Vec3> way = corners(from, to);
    std::optional<float> length;
    if (!way.empty()) length = wayLength(way);
    walkCache_.emplace(key, length);
    return length;
}

// The planner's cost from one place to another; infinite where nothing joins them.
float LevelRun::wayCost(Vec3 from, Vec3 to) const {
    const auto legs = planner_.plan(from, to);
    return legs ? planner_.cost(*legs, from) : std::numeric_limits<float>::infinity();
}

bool LevelRun::avoided(Vec3 p) const {
    for (const auto& area : areas_)
        if (area->covers(p, kAvoidMargin)) return true;
    return false;
}

// The patch of grass, away from here, whose way is clear now and that lengthens
// the way to `goal` least.
std::optional<Vec3> LevelRun::grassOnTheWay(Vec3 at, Vec3 goal) const {
    std::optional<Vec3> best;
    float bestLength = std::numeric_limits<float>::infinity();
    WayTiming walking;
    walking.pace = kPace;
    for (const GrassTile& tile : view_.grass()) {
        const Vec3 spot{tile.centre.x, 0, tile.centre.z};
        if (flatDistance(spot, at) < 2 || avoided(spot)) continue;
        const std::optional<float> on = walkLength(spot, goal);
        const std::vector<Vec3> way = corners(at, spot);
        if (!on || way.size() < 2) continue;
        const float length = wayLength(way) + *on;
        if (length < bestLength && clear(wayStart(way, kShortWay), walking, false)) {
            bestLength = length;
            best = spot;
        }
    }
    return best;
}

// Held up with nothing else to do: round by a patch of grass, where it can
// wait hidden, and on from there. False when it should give up the walk instead.
bool LevelRun::detourByGrass(Vec3 at, Vec3 goal) {
    if (othersOpen_ || detouring_ || chased()) return false;
    const std::optional<Vec3> grass = grassOnTheWay(at, goal);
    if (!grass) return frames(6);  // none clear now; look again
    if (std::getenv("TIPTOE_AUTOPLAY_ECHO"))
        std::fprintf(stderr, "round by grass at %.2f %.2f\n", grass->x, grass->z);
    detouring_ = true;
    walkTo(*grass, 0.4f);
    detouring_ = false;
    return ended_.empty();
}

bool LevelRun::walkTo(Vec3 goal, float within) {
    int stuck = 0;
    float closest = std::numeric_limits<float>::infinity();
    double closerAt = host_.world.time();
    for (int stretch = 0; stretch < 200; ++stretch) {
        const Vec3 at = view_.player();
        const float left = flatDistance(at, goal);
        if (left <= within || view_.inPuzzleView()) return true;
        // Held up over and over at much the same place: another task first.
        if (left < closest - 0.5f) {
            closest = left;
            closerAt = host_.world.time();
        } else if (host_.world.time() - closerAt > kWalkPatience) {
            if (!detourByGrass(at, goal)) return false;
            closest = std::numeric_limits<float>::infinity();
            closerAt = host_.world.time();
            continue;
        }
        std::vector<Vec3> way = corners(at, goal);
        if (way.size() < 2) return false;
        const Wait wait = waitToWalk(way, goal);
        if (!ended_.empty()) return false;
        if (wait == Wait::SteppedBack) continue;  // from out of reach, try again
        if (wait == Wait::HeldUp) {
            if (finalGoal_ && dashUnharmed(way)) return dash(way, within);
            if (!detourByGrass(at, goal)) return false;
            closest = std::numeric_limits<float>::infinity();
            closerAt = host_.world.time();
            continue;
        }
        Step step = Step::Arrived;
        for (size_t i = 1; i < way.size() && step == Step::Arrived; ++i) {
            const bool last = i + 1 == way.size();
            const Vec3 aim = last ? way[i] : wide(way[i - 1], way[i], way[i + 1]);
            step = reach(aim, last ? within : stuck == 0 ? 0.3f : 0.1f, &forecast_);
        }
        if (!ended_.empty()) return false;
        if (step == Step::Arrived) return true;
        if (step == Step::Failed) {
            thumb_.release();  // a press the joystick missed is made again
            if (++stuck > 3) return false;
        }
        // Interrupted: the thumb is up and the player crouches; wait and go on.
        if (step == Step::Interrupted && !frames(6)) return false;
    }
    return false;
}

// The first aim of a walk along `way`: its first corner, taken wide.
Vec3 LevelRun::firstAim(const std::vector<Vec3>& way) {
    return way.size() > 2 ? wide(way[0], way[1], way[2]) : way.back();
}

// The watch on the way would not stop the walk at once (towards the first aim as
// walked): else a clear way is started and stopped on the spot over and over.
bool LevelRun::startsUnstopped(const std::vector<Vec3>& way) const {
    return way.size() < 2 || !forecast_.threatened(lookout_.guards(), way[0],
                                                    flatDirection(way[0], firstAim(way)),
                                                    kPace, kReact);
}

LevelRun::Step LevelRun::reach(Vec3 target, float within, const ConeForecast* watch) {
    float best = std::numeric_limits<float>::infinity();
    int sinceCloser = 0;
    for (int tries = 0; tries < 3000; ++tries) {
        const Vec3 at = view_.player();
        const float d = flatDistance(at, target);
        if (d <= within) return Step::Arrived;
        // Walked into a station's volume: the joystick is gone, the puzzle is up.
        if (view_.inPuzzleView()) {
            thumb_.release();
            return Step::Arrived;
        }
        if (watch && !lookout_.guards().empty()) {
            // Where the thumb pushes: the same way the check before the stretch looked.
            const Vec3 heading = flatDirection(at, target);
            if (watch->threatened(lookout_.guards(), at, heading, kPace, kReact)) {
                thumb_.release();
                if (std::getenv("TIPTOE_AUTOPLAY_ECHO")) {
                    std::fprintf(stderr, "interrupted at %.2f %.2f at %.2f\n", at.x, at.z,
                                 host_.world.time());
                    echoGuards();
                }
                return Step::Interrupted;
            }
        }
        if (d < best - 0.01f) {
            best = d;
            sinceCloser = 0;
        } else if (++sinceCloser > 90) {
            return Step::Failed;
        }
        thumb_.steer(at, target);
        if (!frame()) return Step::Failed;
    }
    return Step::Failed;
}

bool LevelRun::clear(const std::vector<Vec3>& way, const WayTiming& timing, bool whole) const {
    return clearWith(forecast_, way, timing, whole);
}

bool LevelRun::clearWith(const ConeForecast& forecast, const std::vector<Vec3>& way,
                         const WayTiming& timing, bool whole) const {
    const auto& guards = lookout_.guards();
    if (guards.empty()) return true;
    if (!forecast.waySafe(guards, way, timing, whole)) return false;
    const Vec3 first = way.size() >= 2 ? flatDirection(way[0], way[1]) : Vec3{};
    return !forecast.threatened(guards, way.front(), first, timing.pace, kReact);
}

void LevelRun::echoTimeSpent() const {
    if (!std::getenv("TIPTOE_AUTOPLAY_ECHO")) return;
    std::fprintf(stderr, "time spent: %.1f s in all, %.1f s waiting for clear ways, %d tasks given way\n",
                 host_.world.time() - startedAt_, spent_.waiting, spent_.gaveWay);
}

void LevelRun::echoGuards() const {
    for (const WatchedGuard& g : lookout_.guards()) {
        auto pick = g.track.nextPick();
        std::fprintf(stderr, "  guard %.2f %.2f h %.0f calm %d%s next %.2f now %.2f\n",
                     g.track.position().x, g.track.position().z, g.track.heading(), g.calm,
                     g.track.settled() ? " settled" : "", pick ? *pick : -1.0, g.track.lastLook());
    }
}

bool LevelRun::chased() const {
    for (const WatchedGuard& g : lookout_.guards())
        if (!g.calm) return true;
    return false;
}

// Seen after all: off to the nearest grass, crouched there until every guard has
// given up (a player crouched in grass is hidden even from a guard that saw it).
bool LevelRun::hide() {
    const Vec3 at = view_.player();
    std::optional<Vec3> best;
    float bestLength = 1e9f;
    for (const GrassTile& tile : view_.grass()) {
        const Vec3 spot{tile.centre.x, 0, tile.centre.z};
        if (std::optional<float> length = walkLength(at, spot); length && *length < bestLength) {
            bestLength = *length;
            best = spot;
        }
    }
    engine::Log::info("autoplay: seen; hiding");
    if (best) {
        const std::vector<Vec3> way = corners(at, *best);
        for (size_t i = 1; i < way.size(); ++i)
            if (reach(way[i], 0.3f, nullptr) != Step::Arrived) break;
    }
    thumb_.release();
    for (int i = 0; i < 1200 && chased(); ++i)
        if (!frame()) return false;
    return frames(30);
}

bool LevelRun::waitUntilSafe(const std::vector<Vec3>& way, const WayTiming& timing, bool whole) {
    if (std::getenv("TIPTOE_AUTOPLAY_ECHO")) {
        std::fprintf(stderr, "stretch %.2f %.2f -> %.2f %.2f at %.2f\n", way.front().x,
                     way.front().z, way.back().x, way.back().z, host_.world.time());
        echoGuards();
    }
    int waited = 0;
    const Stopwatch watch(host_.world, spent_.waiting);
    const std::vector<Vec3> start = whole ? way : wayStart(way, kShortWay);
    while (!clear(waited >= kPatientPolls ? start : way, timing, whole)) {
        if (chased()) {
            if (!hide()) return false;
            return false;  // from where it hid, the way is planned again
        }
        if (++waited > kGiveUpPolls && !whole) return false;
        if (std::getenv("TIPTOE_AUTOPLAY_ECHO") && waited % 10 == 0) echoGuards();
        thumb_.release();
        if (!frames(6)) return false;
    }
    return true;
}

// Before a stretch: until its way is clear, or a way round the cone is; held up
// within a guard's reach, a step back out of it to wait there.
LevelRun::Wait LevelRun::waitToWalk(std::vector<Vec3>& way, Vec3 goal) {
    const bool echo = std::getenv("TIPTOE_AUTOPLAY_ECHO") != nullptr;
    if (echo) {
        std::fprintf(stderr, "stretch %.2f %.2f -> %.2f %.2f at %.2f\n", way.front().x,
                     way.front().z, way.back().x, way.back().z, host_.world.time());
        echoGuards();
    }
    WayTiming walking;
    walking.pace = kPace;
    const Stopwatch watch(host_.world, spent_.waiting);
    for (int waited = 0;; ++waited) {
        if (clear(waited >= kPatientPolls ? wayStart(way, kShortWay) : way, walking, false) &&
            startsUnstopped(way)) {
            if (echo) std::fprintf(stderr, "go at %.2f\n", host_.world.time());
            return Wait::Go;
        }
        if (chased()) {
            hide();
            return Wait::HeldUp;  // from where it hid, the way is planned again
        }
        if (waited % kRoundPolls == 0) {
            // Round the cones over the next stretch of ground, then on as before.
            const std::vector<Vec3> ahead = wayStart(way, kRoundAhead);
            std::vector<Vec3> other = round_.round(way.front(), ahead.back(), wayLength(ahead));
            if (other.size() >= 2) {
                const float skip = wayLength(ahead);
                for (const auto& [s, p] : sampleWay(way, 0.2f))
                    if (s > skip + 0.1f) other.push_back(p);
                if (flatDistance(other.back(), goal) > 0.05f) other.push_back(goal);
            }
            if (other.size() >= 2 && startsUnstopped(other)) {
                if (echo)
                    std::fprintf(stderr, "round by %.2f %.2f at %.2f\n", other[1].x, other[1].z,
                                 host_.world.time());
                way = std::move(other);
                if (echo) std::fprintf(stderr, "go at %.2f\n", host_.world.time());
                return Wait::Go;
            }
        }
        if (waited >= kStepBackPolls && waited % kRoundPolls == 0 && !outOfReach(way.front()) &&
            stepBack(way.front()))
            return Wait::SteppedBack;
        if (waited > kGiveUpPolls) return Wait::HeldUp;
        thumb_.release();
        if (!frames(6)) return Wait::HeldUp;
    }
}

// The last few metres to a goal that ends the level, short enough that no guard,
// seen or not, can come within striking reach on the way (it may register the
// player; a careful player takes that over waiting for a guard that stares).
bool LevelRun::dashUnharmed(const std::vector<Vec3>& way) const {
    if (wayLength(way) > kDashLength || crossed(way)) return false;
    DashTiming timing;
    timing.pace = kPace;
    return outrunsEveryGuard(lookout_.guards(), way, timing);
}

bool LevelRun::dash(const std::vector<Vec3>& way, float within) {
    if (std::getenv("TIPTOE_AUTOPLAY_ECHO"))
        std::fprintf(stderr, "dash %.2f %.2f -> %.2f %.2f at %.2f\n", way.front().x, way.front().z,
                     way.back().x, way.back().z, host_.world.time());
    for (size_t i = 1; i < way.size(); ++i)
        if (reach(way[i], i + 1 == way.size() ? within : 0.3f, nullptr) != Step::Arrived)
            return false;
    return true;
}

// Out of reach of every guard's cone, whichever way it turns, and of the hazards.
bool LevelRun::outOfReach(Vec3 p) const {
    if (avoided(p)) return false;
    for (const WatchedGuard& g : lookout_.guards())
        if (forecast_.mayReach(g, 0, p, kReachMargin, 180)) return false;
    return true;
}

// To the nearest place out of reach whose way is clear now (grass a little
// preferred), watching on the way; false when there is none.
bool LevelRun::stepBack(Vec3 at) {
    std::vector<Vec3> grass;
    for (const GrassTile& tile : view_.grass()) grass.push_back({tile.centre.x, 0, tile.centre.z});
    // Going away, the cone's reach needs only the body's width to spare, and its
    // side (known up to the pick) little more.
    WayTiming walking;
    walking.pace = kPace;
    walking.rangeMargin = kStepBackRange;
    walking.angleMargin = kStepBackAngle;
    const std::vector<Vec3> way = round_.stepBack(
        at, grass, [this](Vec3 p) { return outOfReach(p); },
        [&](const std::vector<Vec3>& w) { return clearWith(closeForecast_, w, walking, false); });
    if (way.empty()) return false;
    if (std::getenv("TIPTOE_AUTOPLAY_ECHO"))
        std::fprintf(stderr, "step back to %.2f %.2f at %.2f\n", way.back().x, way.back().z,
                     host_.world.time());
    for (size_t i = 1; i < way.size(); ++i)
        if (reach(way[i], 0.3f, &closeForecast_) != Step::Arrived) break;
    thumb_.release();
    return ended_.empty();
}

bool LevelRun::onGround(Vec3 p) const {
    const auto key = std::pair{std::lround(p.x * 20), std::lround(p.z * 20)};
    if (auto it = groundCache_.find(key); it != groundCache_.end()) return it->second;
    engine::NavSystem* nav = host_.world.system<engine::NavSystem>();
    const bool on = nav && nav->hasMesh() && nav->samplePosition({p.x, 0, p.z}, 0.15f) &&
                    !avoided(p);
    groundCache_.emplace(key, on);
    return on;
}

