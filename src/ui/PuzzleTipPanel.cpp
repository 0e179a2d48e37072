#include "ui/PuzzleTipPanel.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "framework/ConstDefine.h"
#include "framework/UIManager.h"
#include "ui/PanelPulse.h"

void PuzzleTipPanel::Start() {
    TipButton = GetControl<engine::ui::Button>("TipButton");
    engine::Ref<PuzzleTipPanel> self(this);
    if (TipButton)
        TipButton->onClick.addListener([self] {
            if (self) self->tipButtonClick();
        });
    pulse();
}

// The pulse starts at every showing: hiding the panel stops its Routines, so a
// pulse started once would be lost to a tap within its first quarter second.
void PuzzleTipPanel::pulse() {
    if (!TipButton) return;
    stopAllRoutines();
    TipButton->transform().setLocalScale({1, 1, 1});
    startRoutine(PanelPulse::After(engine::Ref<engine::Component>(TipButton.get()), 0.75f));
}

void PuzzleTipPanel::Update() {
    if (world().input().pointerDown())
        UIManager::GetInstance().HidePanel(ConstDefine::UIStr::PuzzleTipPanel);
}

void PuzzleTipPanel::ShowMe() {
    entity().setActive(true);
    if (started()) pulse();
}

void PuzzleTipPanel::HideMe() {
    entity().setActive(false);
}

void PuzzleTipPanel::tipButtonClick() {
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::PuzzleTipPanel);
}

TIPTOE_TYPE(PuzzleTipPanel) {
    t.base<BasePanel>().op("tipButtonClick", &PuzzleTipPanel::tipButtonClick);
}
