/*
 * Counts the keys of the station and keeps a rod pumping while it is in use. A key fires the step
 * event, the base's listener calls onStep, and the raised count tells the keys whose turn is next.
 * Entry starts the rod routine, and both the win and the exit end it through stopRod.
 */
#include "puzzles/PropSpringCon.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "framework/ConstDefine.h"
#include "puzzles/PropSpringKey.h"

namespace {
constexpr float kRodWait = 0.75f;
constexpr float kRodTime = 1;
}  // namespace

const char* PropSpringCon::exitEventName() const {
    return ConstDefine::Listener::SpringExit;
}

const char* PropSpringCon::stepEventName() const {
    return ConstDefine::Listener::PropSpringSuNumber;
}

PropSpringKey* PropSpringCon::key(int index) const {
    if (index < 0 || index >= transform().childCount()) return nullptr;
    return transform().child(index)->entity().getComponent<PropSpringKey>();
}

void PropSpringCon::PropSpringSuNumberAdd() {
    ++PropSpringSuNumber;
    if (PropSpringSuNumber > kKeys - 1) {
        // A won station ignores the exit, so onExit will not stop the rod later; it has to happen
        // here.
        stopRod();
        win();
    }
}

void PropSpringCon::onEnter() {
    rod_ = startRoutine(ShowAnim());
}

engine::Routine PropSpringCon::ShowAnim() {
    engine::Entity* rod = MoveRod.get();
    if (!rod) co_return;
    engine::Tweens::kill(rod->transform());
    // The rest position is recorded once. On a quick re-entry the rod may still be on its
    // half-second way back, and reading z again would take a midway point for the rest.
    if (!rodRestSaved_) {
        rodRestZ_ = rod->transform().localPosition().z;
        rodRestSaved_ = true;
    }
    co_await engine::WaitForSeconds{kRodWait};
    // moveDistance is the local z the rod travels to, not an offset from its rest. The loop count
    // of -1 repeats without end, so only a kill stops the motion.
    if (MoveRod)
        engine::Tweens::localMoveZ(MoveRod->transform(), moveDistance, kRodTime)
            .setLoops(-1, engine::LoopType::Yoyo);
}

// The rod pumps only while the player is at the station.
void PropSpringCon::stopRod() {
    // The routine goes first: if it were still in its 0.75 s wait, it could start the pumping
    // again after the tween is killed.
    stopRoutine(rod_);
    rod_ = {};
    if (engine::Entity* rod = MoveRod.get(); rod && rodRestSaved_) {
        engine::Tweens::kill(rod->transform());
        engine::Tweens::localMoveZ(rod->transform(), rodRestZ_, kRodTime / 2);
    }
}

void PropSpringCon::onExit() {
    for (int k = 0; k < kKeys; ++k)
        if (PropSpringKey* k2 = key(k)) k2->Exit();
    PropSpringSuNumber = 0;
    stopRod();
}

void PropSpringCon::Start() {
    // A missing key is only reported; the station still starts and can be entered and left.
    for (int k = 0; k < kKeys; ++k)
        if (!key(k))
            reportProblem("child " + std::to_string(k) + " carries no PropSpringKey; the station cannot be won");
    PuzzleStation::Start();
}

TIPTOE_TYPE(PropSpringCon) {
    t.base<PuzzleStation>()
        .field("PropSpringSuNumber", &PropSpringCon::PropSpringSuNumber).range(0, 100)
        .field("MoveRod", &PropSpringCon::MoveRod)
        .field("moveDistance", &PropSpringCon::moveDistance).range(-100, 100)
        .field("PropSpringCameraPos", &PropSpringCon::PropSpringCameraPos)
        .field("successMat", &PropSpringCon::successMat)
        .op("PropSpringSuNumberAdd", &PropSpringCon::PropSpringSuNumberAdd)
        .op("SpringExit", &PropSpringCon::SpringExit);
}
