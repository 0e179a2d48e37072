#pragma once
// A one-line text entry. A click focuses it (the event system keeps one focused
// field; a press anywhere else ends the edit). While focused, typed text arrives
// through appendText (the platform feeds its text input there, through
// EventSystem::textInput), Backspace removes the last character and Return or
// Escape ends the edit. The text is shown in `textComponent`; `placeholder` is
// shown while the text is empty.
#include <string>

#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class InputField : public Selectable, public IPointerClickHandler {
  public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;  // characters (not bytes); 0 = no limit
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    std::string textValue() const { return text_; }
    void setText(std::string value);
    // Appends UTF-8 text (control characters dropped, the limit kept).
    void appendText(const std::string& utf8);
    // Removes the last character.
    void backspace();

    bool isFocused() const { return focused_; }
    void activateInputField();
    void deactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class EventSystem;
    void setFocusedFlag(bool focused);
    void show();
    void changed(std::string before);

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine::ui
