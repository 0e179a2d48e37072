#pragma once
// The button station: four push buttons (`EventClick`, children of the station)
// to be pressed in the order 1, 2, 3, 4 that the order hint lights up one after
// the other (`setTips`, from 1.5 s after entry). A press with the right number
// goes down and stays down; a wrong one goes down, and half a second later every
// button comes back up and the order starts again from 1. A press made before
// that half second is over first does the reset, then counts from 1. The fourth
// counted press wins; the door opens a second later without a sound.
//
// `listNumber` counts the buttons down in the right order. Leaving through the
// exit button keeps the count and the buttons down, so the order goes on from
// there on re-entry.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "puzzles/PuzzleStation.h"

namespace engine {
class Material;
}

class EventClick;

class BTControllor : public PuzzleStation {
  public:
    static constexpr int kButtons = 4;
    static constexpr float kResetDelay = 0.5f;
    static constexpr float kRestHeightTime = 0.1f;

    void Start() override;
    void Update() override;

    // A button of this station was pressed; whether it was the next in the order.
    bool Press(EventClick& button);
    // Every button back up: the count to 0, the buttons released and lifted.
    void setZron();
    void listNumberAdd();
    void BTExit();
    engine::Routine setTips(float time1, float time2);

    int listNumber = 0;
    std::vector<engine::Ref<engine::Entity>> BtObj;
    std::vector<float> BtObjPosY;
    engine::Ref<engine::Entity> BTCameraPos;
    std::shared_ptr<engine::Material> TipMaterial;
    std::vector<std::shared_ptr<engine::Material>> SaveBTobjMat;

    bool resetPending() const { return resetDue_ >= 0; }

  protected:
    const char* typeName() const override { return "BTControllor"; }
    const char* exitEventName() const override;
    const char* stepEventName() const override;
    engine::Entity* framingPoint() const override { return BTCameraPos.get(); }
    void onEnter() override;
    void onStep() override { listNumberAdd(); }
    void onRestore() override;
    void onExit() override;
    bool doorSound() const override { return false; }
    bool leavesAtWin() const override { return false; }

  private:
    void stopTips();
    void liftButtons();
    void showTip(int index, bool lit);

    double resetDue_ = -1;  // game time of a wrong press's reset, -1 when none
    engine::RoutineHandle tips_;
};
