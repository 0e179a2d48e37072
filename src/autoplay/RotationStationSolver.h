#pragma once
// The rotation station: one piece turns at a time; its marker lights while it
// lies in the piece's zone. The solver watches which piece turns and taps the
// world as soon as that piece's marker is lit, which locks it and sets the next
// one turning. When nothing turns for a while (a tap that came too late paused
// the piece) it taps again: that resumes a paused piece, or locks one paused in
// its zone.
#include <vector>

#include "autoplay/StationSolver.h"
#include "engine/math/Quat.h"

class PropRotationCon;

class RotationStationSolver : public StationSolver {
  public:
    explicit RotationStationSolver(PropRotationCon& station);

    class Kind : public TaskKind {
      public:
        void addTasks(const LevelView& view,
                      std::vector<std::unique_ptr<AutoplayTask>>& tasks) const override;
    };

    static constexpr int kStillFrames = 30;   // nothing turning this long: a paused piece
    static constexpr int kAfterTapFrames = 12;  // the hand-over comes 0.05 s after a lock

  protected:
    bool play(StationPlay& play) override;
    std::string kindName() const override { return "rotation station"; }

  private:
    struct Piece {
        engine::Entity* body = nullptr;
        engine::Entity* marker = nullptr;  // its first child
        engine::Quat last;
    };
    std::vector<Piece> pieces() const;
};
