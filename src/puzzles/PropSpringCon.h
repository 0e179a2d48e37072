#pragma once
// The spring-key station: three keys (`PropSpringKey`, children 0 to 2) to be
// pushed home one after the other. While the player is at the station the
// current key slides to and fro under its hint and lights while inside its
// "SpringKey" zone; pressing the world while it is lit counts it (click, camera
// shake, haptic); pressing while it is out snaps it back to its start. A rod
// (`MoveRod`) pumps in and out while the player is there. The third key wins;
// the volume goes at once and the door opens a second later with "door2".
//
// Leaving through the exit button puts every key back and starts again from 1.
#include <memory>

#include "engine/core/Routine.h"
#include "puzzles/PuzzleStation.h"

namespace engine {
class Material;
}

class PropSpringKey;

class PropSpringCon : public PuzzleStation {
  public:
    static constexpr int kKeys = 3;

    void PropSpringSuNumberAdd();
    void SpringExit() { exitStation(); }
    engine::Routine ShowAnim();
    PropSpringKey* key(int index) const;

    int PropSpringSuNumber = 0;
    engine::Ref<engine::Entity> MoveRod;
    float moveDistance = 0;
    engine::Ref<engine::Entity> PropSpringCameraPos;
    std::shared_ptr<engine::Material> successMat;

  protected:
    void Start() override;
    const char* typeName() const override { return "PropSpringCon"; }
    const char* exitEventName() const override;
    const char* stepEventName() const override;
    engine::Entity* framingPoint() const override { return PropSpringCameraPos.get(); }
    void onEnter() override;
    void onStep() override { PropSpringSuNumberAdd(); }
    void onRestore() override { PropSpringSuNumber = 0; }
    void onExit() override;
    bool volumeGoesAtWin() const override { return true; }

  private:
    void stopRod();
    engine::RoutineHandle rod_;
    float rodRestZ_ = 0;
    bool rodRestSaved_ = false;
};
