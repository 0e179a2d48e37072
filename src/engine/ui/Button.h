#pragma once
// A control that runs its click handlers when the pointer goes down and up on it
// while it is interactable. Data files bind operations with `onClick`, a list of
// "Component.Operation" names, looked up on the button's entity and then on its
// ancestors when the click happens.
#include <string>
#include <vector>

#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<> onClick;
    std::vector<std::string> onClickCalls;

    // Clicks the button from code (the automation driver's "call ... Button Click").
    void click();
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine::ui
