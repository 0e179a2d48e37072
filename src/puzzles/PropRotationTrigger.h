#pragma once
// The marker of a turning piece (`SpRotation` on the parent entity), with a
// trigger collider and a renderer: it lights with the station's `successMat`
// while it overlaps a "SpringKey" zone, which is when a tap locks the piece.
#include "engine/core/Behaviour.h"

class SpRotation;

class PropRotationTrigger : public engine::Behaviour {
  public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    SpRotation* sp = nullptr;

  private:
    void light(bool inZone);
};
