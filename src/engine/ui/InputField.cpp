/*
 * Holds one line of text as UTF-8 and keeps the linked text and placeholder in step with it. Edits
 * go through setText or backspace and end in changed, which refreshes the display before raising
 * onValueChanged, and only if the text differs. Focus is asked for through the event system, while
 * setFocusedFlag keeps the field's own flag and raises onEndEdit when it is lost.
 */
#include "engine/ui/InputField.h"

#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

namespace {

// Writes one code point as one to four bytes: the lead byte carries the length and the top bits,
// each further byte six more. U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

}  // namespace

void InputField::changed(std::string before) {
    show();
    if (text_ != before) onValueChanged.invoke(text_);
}

void InputField::setText(std::string value) {
    std::string before = std::move(text_);
    text_.clear();
    // Through appendText, so the stored text is valid UTF-8 within the limit.
    std::u32string chars = Text::DecodeUtf8(value);
    size_t count = 0;
    for (char32_t c : chars) {
        // Control characters are skipped before counting, so they use up none of the limit: with a
        // limit of 3, "a\nbcd" is stored as "abc".
        if (c < 0x20 || c == 0x7F) continue;
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        appendUtf8(text_, c);
        ++count;
    }
    changed(std::move(before));
}

void InputField::appendText(const std::string& utf8) {
    if (!isInteractable()) return;
    setText(text_ + utf8);
}

void InputField::backspace() {
    if (!isInteractable() || text_.empty()) return;
    std::string before = text_;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so the erase takes a whole
    // code point and leaves valid UTF-8.
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
    changed(std::move(before));
}

void InputField::setFocusedFlag(bool focused) {
    // Without this return, ending an edit twice would raise onEndEdit twice.
    if (focused_ == focused) return;
    focused_ = focused;
    show();
    if (!focused) onEndEdit.invoke(text_);
}

void InputField::activateInputField() {
    if (!isInteractable()) return;
    EventSystem::of(world()).setFocus(this);
}

void InputField::deactivateInputField() {
    if (auto* es = world().system<EventSystem>(); es && es->focused() == this)
        es->setFocus(nullptr);
    else
        setFocusedFlag(false);
}

void InputField::show() {
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->setCaretVisible(focused_);
    }
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::OnPointerClick(PointerEventData&) {
    activateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    show();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    deactivateInputField();
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::InputField, "InputField") {
    using engine::ui::InputField;
    t.base<engine::ui::Selectable>()
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit).range(0, 100000)
        .property("text", &InputField::textValue, &InputField::setText);
}
