/*
 * Plays the station by comparing frames. pieces() lists each piece with its marker and present
 * rotation; play() then runs a frame at a time, finds what turned since the last one, and taps
 * when a turning piece's marker has the colour of the station's success material. It gives up when
 * the puzzle view closes, the run ends or its passes are used up.
 */
#include "autoplay/RotationStationSolver.h"

#include <cmath>

#include "autoplay/LevelView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "puzzles/PropRotationCon.h"
#include "puzzles/SpRotation.h"

namespace {

bool turned(engine::Quat a, engine::Quat b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its sign is dropped because q and -q are the same rotation. The limit of 0.999999 works out
    // at about 0.16 degrees, so a smaller turn within one frame counts as standing still.
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return dot < 0.999999f;
}

}  // namespace

RotationStationSolver::RotationStationSolver(PropRotationCon& station) : StationSolver(station) {}

std::vector<RotationStationSolver::Piece> RotationStationSolver::pieces() const {
    std::vector<Piece> out;
    PuzzleStation* s = station();
    if (!s) return out;
    engine::Transform& t = s->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Entity& child = t.child(i)->entity();
        // Child 0 is taken as the marker below, so a piece without children cannot be used.
        if (!child.getComponent<SpRotation>() || child.transform().childCount() == 0) continue;
        out.push_back({&child, &child.transform().child(0)->entity(), child.transform().rotation()});
    }
    return out;
}

bool RotationStationSolver::play(StationPlay& play) {
    auto* station = static_cast<PropRotationCon*>(this->station());
    if (!station || !station->successMat) return false;
    const engine::Rgba lit = station->successMat->colour;
    std::vector<Piece> shown = pieces();
    if (shown.empty()) return false;
    int still = 0;
    // The limit counts passes, not frames: a pass with a tap also runs the frames after it, so
    // play can last longer than kPieceSeconds.
    for (int i = 0; i < int(kPieceSeconds * 60); ++i) {
        if (won()) return true;
        if (!LevelView::inPuzzleView()) return false;
        if (!play.frame()) return false;
        bool anyTurning = false, tapped = false;
        for (Piece& p : shown) {
            const engine::Quat now = p.body->transform().rotation();
            const bool turning = turned(now, p.last);
            p.last = now;
            if (!turning) continue;
            anyTurning = true;
            if (litAs(p.marker, lit) && !tapped) {
                if (!tapWorld(play) || !frames(play, kAfterTapFrames)) return false;
                tapped = true;
            }
        }
        if (tapped) {
            // The pieces may have moved during the frames after the tap. Without new starting
            // rotations, a piece that has since stopped would look as if it were turning on the
            // next pass.
            for (Piece& p : shown) p.last = p.body->transform().rotation();
            still = 0;
            continue;
        }
        if (anyTurning) {
            // The tap comes on the 31st still pass in a row, and the count then starts again, so
            // repeated taps stay that far apart.
            still = 0;
        } else if (++still > kStillFrames) {
            if (!tapWorld(play)) return false;
            still = 0;
        }
    }
    // The last pass may have brought the win after its own check at the top of the loop.
    return won();
}

void RotationStationSolver::Kind::addTasks(const LevelView& view,
                                           std::vector<std::unique_ptr<AutoplayTask>>& tasks) const {
    for (PropRotationCon* s : view.world().findObjectsOfType<PropRotationCon>())
        if (s->entity().activeInHierarchy())
            tasks.push_back(std::make_unique<RotationStationSolver>(*s));
}
