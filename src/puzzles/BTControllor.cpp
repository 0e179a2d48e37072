/*
 * Runs the ordered button puzzle on top of PuzzleStation. A button hands itself to Press, which
 * fires the station's step event; the base's listener answers through onStep and raises
 * listNumber, and Press then compares that count with the button's number. A mismatch resets
 * nothing on the spot: it sets resetDue_, and Update, the next press or leaving the station
 * carries the reset out. The hint routine runs beside this from entry and swaps materials that
 * Start saved, so stopTips has to follow wherever the hint may be cut short.
 */
#include "puzzles/BTControllor.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "framework/MusicMgr.h"
#include "puzzles/EventClick.h"

const char* BTControllor::exitEventName() const {
    return ConstDefine::Listener::BtExit;
}

const char* BTControllor::stepEventName() const {
    return ConstDefine::Listener::listNumber;
}

void BTControllor::Start() {
    // BtObjPosY and SaveBTobjMat run parallel to BtObj: index k is button k + 1 in all three. An
    // empty slot still gets a 0 and a null, or the later buttons would shift.
    SaveBTobjMat.clear();
    BtObjPosY.clear();
    int buttons = 0;
    for (const auto& button : BtObj) buttons += button ? 1 : 0;
    if (buttons != kButtons)
        reportProblem("has " + std::to_string(buttons) +
                      " buttons numbered 1 to 4 among its children; the order needs all four");
    for (const auto& button : BtObj) {
        engine::Entity* e = button.get();
        BtObjPosY.push_back(e ? e->transform().localPosition().y : 0);
        auto* renderer = e ? e->getComponent<engine::MeshRenderer>() : nullptr;
        SaveBTobjMat.push_back(renderer ? renderer->material() : nullptr);
    }
    PuzzleStation::Start();
}

void BTControllor::Update() {
    // A wrong press at game time 10.0 falls due at 10.5 and is carried out by the first Update at
    // or after that.
    if (resetPending() && engine::Time::time >= resetDue_) setZron();
    PuzzleStation::Update();
}

bool BTControllor::Press(EventClick& button) {
    // Presses count only while the player is at the station and it is not won.
    if (!isTrigger || isSuccess) return false;
    if (resetPending()) setZron();  // a wrong press's reset comes before the next press
    // The comparison below relies on the count having been raised when this returns. After two
    // right presses, button 3 finds the count at 3 and matches, while button 4 also finds 3 and
    // misses.
    EventCenter::GetInstance().EventTrigger(stepEvent());
    if (listNumber == button.Number) return true;
    resetDue_ = engine::Time::time + kResetDelay;
    return false;
}

void BTControllor::listNumberAdd() {
    ++listNumber;
    // With four buttons the limit is 3, so the step that makes the count 4 wins.
    if (listNumber > kButtons - 1) {
        resetDue_ = -1;  // a won station has nothing left to reset
        stopTips();
        win();
    }
}

void BTControllor::setZron() {
    // Cleared ahead of the win check, so a due reset is dropped even when the station turns out to
    // be won.
    resetDue_ = -1;
    if (isSuccess) return;
    listNumber = 0;
    liftButtons();
}

void BTControllor::liftButtons() {
    for (size_t k = 0; k < BtObj.size(); ++k) {
        engine::Entity* e = BtObj[k].get();
        if (!e) continue;
        if (auto* click = e->getComponent<EventClick>()) click->isClick = false;
        // The press tween may still be running; left alive, it would drive the same height as the
        // lift. A button without a recorded rest height is lifted to where it already is.
        engine::Tweens::kill(e->transform());
        const float rest = k < BtObjPosY.size() ? BtObjPosY[k] : e->transform().localPosition().y;
        engine::Tweens::localMoveY(e->transform(), rest, kRestHeightTime);
    }
}

void BTControllor::onEnter() {
    tips_ = startRoutine(setTips(1, 0.5f));
}

// With 1 and 0.5 from onEnter, button 1 lights at 1.5 s, each button stays lit for 0.5 s with 1 s
// of dark between, and the fourth goes dark at 6.5 s.
engine::Routine BTControllor::setTips(float time1, float time2) {
    co_await engine::WaitForSeconds{time1 + 0.5f};
    for (int k = 0; k < kButtons && k < int(BtObj.size()); ++k) {
        showTip(k, true);
        co_await engine::WaitForSeconds{time2};
        showTip(k, false);
        if (k < kButtons - 1) co_await engine::WaitForSeconds{time1};
    }
}

// The index must lie inside BtObj, which both callers ensure by their loop bounds. An empty slot,
// a missing renderer or a missing material leaves things as they are.
void BTControllor::showTip(int index, bool lit) {
    engine::Entity* e = BtObj[size_t(index)].get();
    auto* renderer = e ? e->getComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) return;
    if (lit && TipMaterial)
        renderer->setMaterial(TipMaterial);
    else if (!lit && size_t(index) < SaveBTobjMat.size() && SaveBTobjMat[size_t(index)])
        renderer->setMaterial(SaveBTobjMat[size_t(index)]);
}

void BTControllor::stopTips() {
    stopRoutine(tips_);
    tips_ = {};
    // A hint stopped mid-way must not leave its button lit.
    for (int k = 0; k < int(BtObj.size()); ++k) showTip(k, false);
}

void BTControllor::onRestore() {
    listNumber = 1;  // not 0: the buttons stay down and locked
    stopTips();
}

void BTControllor::onExit() {
    if (resetPending()) setZron();
    stopTips();
}

void BTControllor::BTExit() {
    exitStation();
}

TIPTOE_TYPE(BTControllor) {
    t.base<PuzzleStation>()
        .field("listNumber", &BTControllor::listNumber).range(0, 100)
        .field("BtObj", &BTControllor::BtObj)
        .field("BtObjPosY", &BTControllor::BtObjPosY)
        .field("BTCameraPos", &BTControllor::BTCameraPos)
        .field("TipMaterial", &BTControllor::TipMaterial)
        .field("SaveBTobjMat", &BTControllor::SaveBTobjMat)
        .op("setZron", &BTControllor::setZron)
        .op("listNumberAdd", &BTControllor::listNumberAdd)
        .op("BTExit", &BTControllor::BTExit);
}
