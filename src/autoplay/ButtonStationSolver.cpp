/*
 * Solves a station by watching which buttons take on the hint colour, then tapping them back in
 * the order they lit. A single watch supplies that order, and up to three rounds of presses reuse
 * it until won() holds. A failed frame at any point ends the attempt with false.
 */
#include "autoplay/ButtonStationSolver.h"

#include <algorithm>

#include "autoplay/LevelView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "puzzles/BTControllor.h"

ButtonStationSolver::ButtonStationSolver(BTControllor& station) : StationSolver(station) {}

BTControllor* ButtonStationSolver::buttons() const {
    // The constructor accepts only a BTControllor, so the downcast holds; null stays null, and
    // watchOrder checks for it.
    return static_cast<BTControllor*>(station());
}

bool ButtonStationSolver::play(StationPlay& play) {
    const std::vector<engine::Entity*> order = watchOrder(play);
    if (order.empty()) return false;
    for (int round = 0; round < 3; ++round) {
        if (!pressInOrder(play, order)) return false;
        for (int i = 0; i < 60 && !won(); ++i)
            if (!play.frame()) return false;
        if (won()) return true;
        if (!LevelView::inPuzzleView()) return false;  // thrown out
        // A press that missed: the buttons come back up half a second later.
        if (!frames(play, 45)) return false;
    }
    return false;
}

std::vector<engine::Entity*> ButtonStationSolver::watchOrder(StationPlay& play) {
    BTControllor* station = buttons();
    if (!station || !station->TipMaterial) return {};
    const engine::Rgba lit = station->TipMaterial->colour;
    std::vector<engine::Entity*> shown;
    // Empty slots are dropped, so the count the watch waits for is of buttons that exist.
    for (const auto& b : station->BtObj)
        if (b.get()) shown.push_back(b.get());
    std::vector<engine::Entity*> order;
    const int polls = int(kWatchSeconds * 60);
    for (int i = 0; i < polls && order.size() < shown.size(); ++i) {
        if (!play.frame() || !LevelView::inPuzzleView()) return {};
        // A button lit over many frames is noted once, at its first; two lit in the same frame go
        // in BtObj order.
        for (engine::Entity* b : shown)
            if (litAs(b, lit) && std::find(order.begin(), order.end(), b) == order.end())
                order.push_back(b);
    }
    // A partial order is thrown away: with three of four seen the result is empty, and play gives
    // up before any tap.
    return order.size() == shown.size() ? order : std::vector<engine::Entity*>{};
}

// On each button's cap, a little above its middle.
bool ButtonStationSolver::pressInOrder(StationPlay& play, const std::vector<engine::Entity*>& order) {
    for (engine::Entity* b : order) {
        if (!tapAt(play, b->transform().position() + engine::Vec3{0, 0.04f, 0})) return false;
        if (!frames(play, kTapGap)) return false;
    }
    return true;
}

void ButtonStationSolver::Kind::addTasks(const LevelView& view,
                                         std::vector<std::unique_ptr<AutoplayTask>>& tasks) const {
    for (BTControllor* s : view.world().findObjectsOfType<BTControllor>())
        if (s->entity().activeInHierarchy())
            tasks.push_back(std::make_unique<ButtonStationSolver>(*s));
}
