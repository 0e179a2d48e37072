#pragma once
// One push button of a button station (`BTControllor` on the parent entity): a
// tap on its collider presses it. A press sinks it by `DownDepth` over
// `DownSpeed` and locks it (`isClick`) until the station's count goes back to 0;
// the press with the right number in the order clicks ("插槽").
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/IPointerClickHandler.h"

class BTControllor;

class EventClick : public engine::Behaviour, public engine::ui::IPointerClickHandler {
  public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;

    // The press steps; what a tap on the button does.
    void Press();
    // The parent station's count back to 0 (all its buttons come up).
    void setZron();

    int Number = 0;
    float DownDepth = 0.02f;
    float DownSpeed = 0.3f;
    float pos = 0;
    bool isClick = false;

  private:
    BTControllor* station() const;
};
