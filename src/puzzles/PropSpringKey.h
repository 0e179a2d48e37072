#pragma once
// One key of a spring-key station (`PropSpringCon` on the parent), with a
// trigger collider and a renderer. The current key slides along its own z
// between 0 and 0.16 at `moveSpeed` with its hint canvas shown, and lights with
// the station's `successMat` while inside a "SpringKey" zone. Every frame of a
// press on the world (while the player is at the station), a key in its zone
// that is not yet counted is counted, and a key out of its zone jumps back to
// its start: held down, the current key waits at its start.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {
class Material;
}

class PropSpringCon;

class PropSpringKey : public engine::Behaviour {
  public:
    static constexpr float kTravel = 0.16f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Back to its start, sliding again.
    void Exit();
    PropSpringCon* prop() const;

    int thisNumber = 0;
    engine::Ref<engine::Entity> TipImageCanvas;
    float moveSpeed = 1;
    float saveMoveSpeed = 1;
    engine::Vec3 Dis;
    engine::Vec3 saveStartPos;
    bool isClick = false;
    bool isSuccess = false;
    std::shared_ptr<engine::Material> saveMat;

  private:
    void pressed(PropSpringCon& station);
    void showTip(bool shown);
};
