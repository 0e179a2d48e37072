#include "ui/ExitPanel.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "framework/UIManager.h"

void ExitPanel::Start() {
    ExitButton = GetControl<engine::ui::Button>("ExitButton");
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
    LeavePuzzle();
}

void ExitPanel::LeavePuzzle() {
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::PuzzleTipPanel);
    EventCenter& hub = EventCenter::GetInstance();
    hub.EventTrigger(ConstDefine::Listener::RotaExit);
    hub.EventTrigger(ConstDefine::Listener::BtExit);
    hub.EventTrigger(ConstDefine::Listener::SpringExit);
    hub.EventTrigger(ConstDefine::Listener::CableExit);
    ui.HidePanel(ConstDefine::UIStr::ExitPanel);
}

TIPTOE_TYPE(ExitPanel) {
    t.base<BasePanel>().op("BtClick", &ExitPanel::BtClick);
}
