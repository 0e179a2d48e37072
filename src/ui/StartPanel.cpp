/*
 * Puts the joystick panel away while the start screen is up, and on a tap starts play through
 * BeginPlay, then hides the panel by name. BeginPlay is static and works only on singletons, so it
 * needs no StartPanel instance.
 */
#include "ui/StartPanel.h"

#include "camera/CameraJoyCanvasInit.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "framework/UIManager.h"
#include "ui/PanelPulse.h"

void StartPanel::Start() {
    StartButton = GetControl<engine::ui::Button>("StartButton");
    startImg = GetControl<engine::ui::Image>("StartButtonImg");
    engine::Ref<StartPanel> self(this);
    if (StartButton)
        StartButton->onClick.addListener([self] {
            // The listener holds a Ref and tests it, so a click after the panel is gone does
            // nothing.
            if (self) self->StartClick();
        });
    startRoutine(PanelPulse::After(engine::Ref<engine::Component>(startImg.get()), 0.75f));
}

void StartPanel::ShowMe() {
    entity().setActive(true);
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::JoyStickPanel);
}

void StartPanel::HideMe() {
    entity().setActive(false);
}

void StartPanel::BeginPlay() {
    // Without a level controller the state changes are skipped, but the joystick panel is still
    // shown.
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->GameType = E_GameType::Starting;
        gm->HandleStartUI(true);
        gm->IsloadingEnd = true;
    }
    UIManager::GetInstance().ShowPanel(ConstDefine::UIStr::JoyStickPanel, E_UI_Layer::JoyCanvas);
    if (CameraJoyCanvasInit* binder = CameraJoyCanvasInit::Instance.get()) binder->Init();
}

void StartPanel::StartClick() {
    BeginPlay();
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::StartPanel);
}

TIPTOE_TYPE(StartPanel) {
    t.base<BasePanel>().op("StartClick", &StartPanel::StartClick);
}
