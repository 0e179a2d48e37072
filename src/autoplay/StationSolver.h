#pragma once
// A puzzle station, solved as a player solves it: the run walks up to the
// station's trigger volume like to any other task; once the puzzle view comes
// (the exit button shows) the solver watches the station's pieces on the screen
// (the lit buttons and their order, the turning pieces, the sliding keys) and
// taps through the finger until the puzzle is won, then waits for the joystick
// to come back. Each puzzle kind is one class derived from this, with a
// TaskKind that finds its stations; the level run takes them with the other
// kinds (LevelRun::addKind).
#include <optional>
#include <string>

#include "autoplay/AutoplayTask.h"
#include "engine/core/Ref.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec2.h"

namespace engine {
class Entity;
class World;
}  // namespace engine
class PuzzleStation;
class Thumb;

// What a solver works with: one frame of the program at a time (false once the
// run has to end) and the finger on the screen.
class StationPlay {
  public:
    virtual ~StationPlay() = default;
    virtual bool frame() = 0;
    virtual Thumb& thumb() = 0;
    virtual engine::World& world() = 0;
};

class StationSolver : public AutoplayTask {
  public:
    explicit StationSolver(PuzzleStation& station);
    std::string what() const override;
    bool done(const LevelView& view) const override;
    bool open(const LevelView& view) const override { return !done(view); }
    // Just in front of the station's trigger volume; `solve` walks on into it.
    engine::Vec3 goal(const LevelView& view) const override;
    float within() const override { return 0.25f; }
    bool arrive(LevelRun& run) final;

    // Into the puzzle view, the puzzle, and back to the joystick.
    bool solve(StationPlay& play);

    static constexpr float kPieceSeconds = 20;  // for the whole puzzle, once in
    // Out from the pad's edge to where the walk ends: past the margin kept round it.
    static constexpr float kFrontOff = 0.7f;
    // How far every guard should be from the pad before the way in (they charge
    // at 2.5 m/s for the 4 s or more until the joystick comes back), and how long
    // to wait for that at most.
    static constexpr float kGuardsAway = 8;
    static constexpr float kGuardWaitSeconds = 20;

  protected:
    // Watches and taps from the puzzle view until won; false when thrown out.
    virtual bool play(StationPlay& play) = 0;
    virtual std::string kindName() const = 0;

    PuzzleStation* station() const { return station_.get(); }
    // Won as the screen shows it: the exit button went away while in the view.
    bool won() const;
    // A tap where the screen shows `p`; false when `p` is off screen.
    static bool tapAt(StationPlay& play, engine::Vec3 p);
    // A tap on the world, clear of every panel (for the turning and sliding pieces).
    static bool tapWorld(StationPlay& play);
    static std::optional<engine::Vec2> onScreen(engine::Vec3 p);
    // Drawn in the lit colour (the station's highlight), give or take shading.
    static bool litAs(const engine::Entity* shown, engine::Rgba lit);
    static bool frames(StationPlay& play, int count);

  private:
    void waitForGuardsAway(StationPlay& play);
    static float groundDistance(engine::World& world, engine::Vec3 from, engine::Vec3 to);
    engine::Vec3 volumeCentre() const;
    bool walkIn(StationPlay& play);
    bool handBack(StationPlay& play);
    static bool tapScreen(StationPlay& play, engine::Vec2 at);
    engine::Ref<PuzzleStation> station_;
    std::string name_;
};
