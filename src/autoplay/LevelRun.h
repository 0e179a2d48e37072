#pragma once
// Plays one level to its win with the joystick alone: picks the open task it
// reaches most cheaply (over the ground and across vaults and crawls), walks each
// stretch only when the guards' foreseen cones stay off it, lifts the thumb (and
// so crouches, out of sight) when a cone comes at it anyway, and does what the
// place asks once there. The house comes last, when it shows.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "autoplay/AutoplayHost.h"
#include "autoplay/AutoplayTask.h"
#include "autoplay/AvoidArea.h"
#include "autoplay/ConeForecast.h"
#include "autoplay/LevelView.h"
#include "autoplay/Lookout.h"
#include "autoplay/RoutePlanner.h"
#include "autoplay/StationSolver.h"
#include "autoplay/Thumb.h"
#include "autoplay/WayRound.h"

struct LevelOutcome {
    bool won = false;
    std::string level;
    std::string reason;  // why it was not won
    double seconds = 0;  // game time from the start to the win
    int hits = 0;
    int registrations = 0;
};

class LevelRun : public StationPlay {
  public:
    LevelRun(AutoplayHost& host, Thumb& thumb, double timeLimit);
    void addKind(std::unique_ptr<TaskKind> kind) { kinds_.push_back(std::move(kind)); }
    void addAvoidKind(std::unique_ptr<AvoidKind> kind) { avoidKinds_.push_back(std::move(kind)); }

    // From the level's start (the start panel already passed) to the win panel.
    LevelOutcome play();

    // One frame of the program, then a look round. False once the run has to end
    // (window closed, level left or lost, time up); `ended()` says why.
    bool frame() override;
    bool frames(int count);
    const std::string& ended() const { return ended_; }
    const LevelView& view() const { return view_; }
    Thumb& thumb() override { return thumb_; }
    engine::World& world() override { return host_.world; }

    // Walks to within `within` of `goal` over the ground, a stretch at a time.
    bool walkTo(engine::Vec3 goal, float within);

  private:
    enum class Step { Arrived, Interrupted, Failed };
    // How a wait before a stretch ended: the way (maybe a way round) is clear, it
    // stepped back out of the guards' reach, or it was held up too long.
    enum class Wait { Go, SteppedBack, HeldUp };
    std::vector<std::unique_ptr<AutoplayTask>> currentTasks();
    AutoplayTask* pickTask(const std::vector<std::unique_ptr<AutoplayTask>>& tasks);
    std::string taskKey(const AutoplayTask& task) const;
    bool doTask(AutoplayTask& task);
    bool follow(const std::vector<RouteLeg>& legs, float within);
    bool traverse(const RouteLeg& leg);
    std::vector<engine::Vec3> meshWay(engine::Vec3 from, engine::Vec3 to) const;
    const AvoidArea* crossed(const std::vector<engine::Vec3>& way) const;
    std::vector<engine::Vec3> corners(engine::Vec3 from, engine::Vec3 to, int bends = 3) const;
    std::optional<float> walkLength(engine::Vec3 from, engine::Vec3 to) const;
    float wayCost(engine::Vec3 from, engine::Vec3 to) const;
    static engine::Vec3 firstAim(const std::vector<engine::Vec3>& way);
    bool startsUnstopped(const std::vector<engine::Vec3>& way) const;
    // With `watch`, the thumb lifts when that forecast says a cone may come.
    Step reach(engine::Vec3 target, float within, const ConeForecast* watch);
    bool waitUntilSafe(const std::vector<engine::Vec3>& way, const WayTiming& timing, bool whole);
    Wait waitToWalk(std::vector<engine::Vec3>& way, engine::Vec3 goal);
    bool stepBack(engine::Vec3 at);
    bool outOfReach(engine::Vec3 p) const;
    bool onGround(engine::Vec3 p) const;
    bool clear(const std::vector<engine::Vec3>& way, const WayTiming& timing, bool whole) const;
    bool clearWith(const ConeForecast& forecast, const std::vector<engine::Vec3>& way,
                   const WayTiming& timing, bool whole) const;
    bool avoided(engine::Vec3 p) const;
    std::optional<engine::Vec3> grassOnTheWay(engine::Vec3 at, engine::Vec3 goal) const;
    bool detourByGrass(engine::Vec3 at, engine::Vec3 goal);
    bool dashUnharmed(const std::vector<engine::Vec3>& way) const;
    bool dash(const std::vector<engine::Vec3>& way, float within);
    bool chased() const;
    void echoGuards() const;  // to follow a run by eye
    void echoTimeSpent() const;
    bool hide();

    AutoplayHost& host_;
    Thumb& thumb_;
    LevelView view_;
    Lookout lookout_;
    ConeForecast forecast_;
    ConeForecast closeForecast_;  // for a step away from right beside a guard
    RoutePlanner planner_;
    WayRound round_;
    std::vector<std::unique_ptr<TaskKind>> kinds_;
    std::vector<std::unique_ptr<AvoidKind>> avoidKinds_;
    std::vector<std::unique_ptr<AvoidArea>> areas_;
    double timeLimit_;
    double startedAt_ = 0;
    int controller_ = -1;
    // Walking lengths by their ends (to 5 cm), while the ground stays as it is.
    mutable std::map<std::tuple<long, long, long, long>, std::optional<float>> walkCache_;
    mutable std::map<std::pair<long, long>, bool> groundCache_;  // by 5 cm
    bool houseWasShown_ = false;
    std::map<std::string, int> failures_;  // by taskKey
    std::string lastFailed_;
    bool othersOpen_ = false;  // tasks other than the one under way could be taken
    bool detouring_ = false;   // on the way round by grass
    bool finalGoal_ = false;   // the task under way ends the level (AutoplayTask::endsTheLevel)
    // Where the game time went, for the echo.
    struct TimeSpent {
        double waiting = 0;
        int gaveWay = 0;
    } spent_;
    int hits_ = 0;
    int lastHealth_ = 0;
    std::string ended_;
};
