#pragma once
// The rotation station: three pieces (`SpRotation`, children 0 to 2) to be
// stopped one after the other while their marker lies in the "SpringKey" zone.
// While the player is at the station the current piece turns; a tap on the
// world with its marker in the zone locks it (click, camera shake, haptic) and
// hands over to the next; a tap with the marker out pauses or resumes it. The
// third lock wins; the door opens a second later with "door2".
//
// Leaving through the exit button keeps the pieces locked so far; re-entry goes
// on with the next one.
#include <memory>

#include "engine/core/Routine.h"
#include "puzzles/PuzzleStation.h"

namespace engine {
class Material;
}

class SpRotation;

class PropRotationCon : public PuzzleStation {
  public:
    static constexpr int kPieces = 3;

    void SuccessNumberAdd();
    void RotaExit() { exitStation(); }
    SpRotation* piece(int index) const;

    int SuccessNumber = 0;
    engine::Ref<engine::Entity> PropRotationCameraPos;
    std::shared_ptr<engine::Material> successMat;

  protected:
    void Start() override;
    const char* typeName() const override { return "PropRotationCon"; }
    const char* exitEventName() const override;
    const char* stepEventName() const override;
    engine::Entity* framingPoint() const override { return PropRotationCameraPos.get(); }
    void onStep() override { SuccessNumberAdd(); }
    void onRestore() override { SuccessNumber = 0; }
    void onExit() override;
};
