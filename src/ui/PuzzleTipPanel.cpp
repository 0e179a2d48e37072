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
    startRoutine(PanelPulse::After(engine::Ref<engine::Component>(TipButton.get()), 0.75f));
}

void PuzzleTipPanel::Update() {
    if (world().input().pointerDown())
        UIManager::GetInstance().HidePanel(ConstDefine::UIStr::PuzzleTipPanel);
}

void PuzzleTipPanel::ShowMe() {
    entity().setActive(true);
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
