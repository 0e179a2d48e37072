/*
 * Connects the exit button to the game manager's puzzle exit and switches the panel's entity on
 * and off.
 */
#include "ui/ExitPanel.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "flow/GameManager.h"

void ExitPanel::Start() {
    ExitButton = GetControl<engine::ui::Button>("ExitButton");
    // The listener captures a Ref, not a bare this, so a click after the panel is gone does
    // nothing.
    engine::Ref<ExitPanel> self(this);
    if (ExitButton)
        ExitButton->onClick.addListener([self] {
            if (self) self->BtClick();
        });
}

void ExitPanel::ShowMe() {
    entity().setActive(true);
}

void ExitPanel::HideMe() {
    entity().setActive(false);
}

void ExitPanel::BtClick() {
    GameManager::LeavePuzzle();
}

TIPTOE_TYPE(ExitPanel) {
    t.base<BasePanel>().op("BtClick", &ExitPanel::BtClick);
}
