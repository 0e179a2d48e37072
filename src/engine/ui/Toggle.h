#pragma once
// An on/off control: a click flips `isOn`, shows or hides its check graphic and
// calls the value handlers with the new value.
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    Ref<Graphic> graphic;  // the check mark: enabled while on
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Calls the value handlers when the value changes.
    void setIsOn(bool value);
    void setIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;

  private:
    void showGraphic();
    bool isOn_ = true;
};

}  // namespace engine::ui
