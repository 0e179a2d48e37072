/*
 * Plays a station of sliding keys by polling: it gathers the keys once, then looks at them each
 * frame and taps when a key with an active hint is drawn in the success colour. It gives up when
 * the puzzle view goes or a frame call fails, and otherwise reports whether the puzzle is won. The
 * nested kind creates one solver for every active station.
 */
#include "autoplay/SpringStationSolver.h"

#include "autoplay/LevelView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "puzzles/PropSpringCon.h"
#include "puzzles/PropSpringKey.h"

SpringStationSolver::SpringStationSolver(PropSpringCon& station) : StationSolver(station) {}

std::vector<SpringStationSolver::Key> SpringStationSolver::keys() const {
    std::vector<Key> out;
    PuzzleStation* s = station();
    if (!s) return out;
    engine::Transform& t = s->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Entity& child = t.child(i)->entity();
        auto* key = child.getComponent<PropSpringKey>();
        if (key) out.push_back({&child, key->TipImageCanvas.get()});
    }
    return out;
}

bool SpringStationSolver::play(StationPlay& play) {
    auto* station = static_cast<PropSpringCon*>(this->station());
    if (!station || !station->successMat) return false;
    const engine::Rgba lit = station->successMat->colour;
    const std::vector<Key> shown = keys();
    if (shown.empty()) return false;
    // At kPieceSeconds = 20 this allows 1200 passes; a pass that taps takes nine frames (one here,
    // two for the tap, six after it), so the limit counts passes, not frames.
    for (int i = 0; i < int(kPieceSeconds * 60); ++i) {
        if (won()) return true;
        if (!LevelView::inPuzzleView()) return false;
        if (!play.frame()) return false;
        for (const Key& k : shown) {
            // The key under its hint is the one sliding now.
            if (!k.hint || !k.hint->activeInHierarchy() || !litAs(k.body, lit)) continue;
            if (!tapWorld(play) || !frames(play, kAfterPressFrames)) return false;
            break;
        }
    }
    return won();
}

void SpringStationSolver::Kind::addTasks(const LevelView& view,
                                         std::vector<std::unique_ptr<AutoplayTask>>& tasks) const {
    for (PropSpringCon* s : view.world().findObjectsOfType<PropSpringCon>())
        if (s->entity().activeInHierarchy())
            tasks.push_back(std::make_unique<SpringStationSolver>(*s));
}
