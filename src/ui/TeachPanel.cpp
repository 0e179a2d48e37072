/*
 * Runs the tutorial as a short sequence of taps, a delayed call and a routine. Awake looks up the
 * controls and binds the buttons; ShowMe resets the sequence and picks the buttons by scene name.
 * StartClick leads to HandleStartClickEnd, which sets teach2; from then on Update watches for a
 * crouch. A crouch or a tap through Teach2 starts Teach2IE, which closes the panel after its wait.
 */
#include "ui/TeachPanel.h"

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/ConstDefine.h"
#include "framework/UIManager.h"
#include "flow/ILevelPlayer.h"
#include "ui/PanelPulse.h"
#include "ui/StartPanel.h"

void TeachPanel::Awake() {
    BasePanel::Awake();
    engine::Log::info("TeachPanel start");
    teach2 = false;
    teach1Button = GetControl<engine::ui::Button>("Teach1Button");
    teach2Button = GetControl<engine::ui::Button>("Teach2Button");
    tapToPlayButton = GetControl<engine::ui::Button>("TapToPlayBtn");
    teach1Img = GetControl<engine::ui::Image>("Teach1Img");
    tapToPlay = GetControl<engine::ui::Image>("TapToPlay");
    engine::Ref<TeachPanel> self(this);
    // One binder serves the three buttons: the member pointer says which method to run, a missing
    // button is skipped, and the Ref is tested at each click because the listener may outlive the
    // panel.
    auto bind = [self](engine::ui::Button* button, void (TeachPanel::*op)()) {
        if (button)
            button->onClick.addListener([self, op] {
                if (TeachPanel* p = self.get()) (p->*op)();
            });
    };
    bind(tapToPlayButton.get(), &TeachPanel::StartClick);
    bind(teach1Button.get(), &TeachPanel::Teach1);
    bind(teach2Button.get(), &TeachPanel::Teach2);
}

void TeachPanel::setShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
    if (button) button->entity().setActive(shown);
}

void TeachPanel::ShowMe() {
    engine::Log::info("TeachPanel ShowMe");
    entity().setActive(true);
    teach2 = false;  // a hint left waiting by the last attempt does not carry over
    // In a scene with another name neither branch runs, so the buttons keep the state they had and
    // no pulse starts.
    const std::string& scene = world().activeScene().name();
    if (scene == "Level1") {
        setShown(teach1Button, true);
        setShown(teach2Button, false);
        setShown(tapToPlayButton, false);
        startRoutine(PanelPulse::After(engine::Ref<engine::Component>(teach1Img.get()), 0.75f));
    } else if (scene == "Level2") {
        setShown(teach1Button, false);
        setShown(teach2Button, false);
        setShown(tapToPlayButton, true);
        startRoutine(PanelPulse::After(engine::Ref<engine::Component>(tapToPlay.get()), 0.75f));
    }
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::JoyStickPanel);
}

void TeachPanel::HideMe() {
    entity().setActive(false);
}

void TeachPanel::Update() {
    ILevelPlayer* player = ILevelPlayer::Current();
    if (teach2 && player && player->HandleCrouch()) {
        // Cleared before the routine starts; otherwise a crouch held over several frames would
        // start a new Teach2IE in each of them.
        teach2 = false;
        startRoutine(Teach2IE());
    }
}

void TeachPanel::HandleJoyCanvas() {
    StartPanel::BeginPlay();
}

void TeachPanel::Teach1() {
    setShown(teach1Button, false);
    HandleJoyCanvas();
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::TeachPanel);
}

void TeachPanel::StartClick() {
    setShown(tapToPlayButton, false);
    HandleJoyCanvas();
    // The method is called by its name, so this string must change together with the method and
    // its registration below.
    invoke("HandleStartClickEnd", 2.5f);
}

void TeachPanel::HandleStartClickEnd() {
    teach2 = true;
    setShown(teach2Button, true);
}

void TeachPanel::Teach2() {
    startRoutine(Teach2IE());
}

engine::Routine TeachPanel::Teach2IE() {
    co_await engine::WaitForSeconds{0.6f};
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::TeachPanel);
}

TIPTOE_TYPE(TeachPanel) {
    t.base<BasePanel>()
        .field("teach2", &TeachPanel::teach2)
        .op("Teach1", &TeachPanel::Teach1)
        .op("Teach2", &TeachPanel::Teach2)
        .op("StartClick", &TeachPanel::StartClick)
        .op("HandleStartClickEnd", &TeachPanel::HandleStartClickEnd)
        .op("HandleJoyCanvas", &TeachPanel::HandleJoyCanvas);
}
