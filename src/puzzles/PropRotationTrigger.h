#pragma once
// The marker of a turning piece (`SpRotation` on the parent entity), with a
// trigger collider and a renderer: it lights with the station's `successMat`
// while it overlaps a "SpringKey" zone, which is when a tap locks the piece.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "puzzles/SpRotation.h"

class PropRotationTrigger : public engine::Behaviour {
  public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Ref<SpRotation> sp;

  private:
    void light(bool inZone);
};
