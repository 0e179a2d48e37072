/*
 * Runs the defeat screen: a countdown, then a retry button that reloads the level. ShowMe reports
 * the loss and Start or ShowMe launches ShowAnim, which steps TotalTime once a second while Update
 * fills the ring frame by frame. OnDisable puts the controls and TotalTime back for the next
 * showing. A click on the button goes through ReButtonClick to the scene load, whose callback
 * LoadSceneDo opens the next panel.
 */
#include "ui/LosePanel.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelProgress.h"
#include "flow/MySdkClass.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "framework/ScenesMgr.h"
#include "framework/UIManager.h"
#include "ui/PanelPulse.h"

namespace {
// Accepts null, so callers can pass a control that was not found.
void setShown(engine::Component* control, bool shown) {
    if (control) control->entity().setActive(shown);
}
}  // namespace

void LosePanel::Awake() {
    BasePanel::Awake();
    // The retry button stays hidden from the panel's first drawing on.
    if (auto* button = GetControl<engine::ui::Button>("ReButton")) setShown(button, false);
}

void LosePanel::Start() {
    TimeImg = GetControl<engine::ui::Image>("TimeImg");
    TimeText = GetControl<engine::ui::Text>("TimeText");
    ReButton = GetControl<engine::ui::Button>("ReButton");
    engine::Ref<LosePanel> self(this);
    if (ReButton)
        ReButton->onClick.addListener([self] {
            // The listener holds a Ref and checks it, so a click after the panel is gone does
            // nothing.
            if (self) self->ReButtonClick();
        });
    setShown(ReButton.get(), false);
    // Until this is set ShowMe leaves the countdown alone: the controls are not looked up yet, and
    // the first countdown is started just below.
    lookedUp_ = true;
    countdown_ = startRoutine(ShowAnim());
}

void LosePanel::ShowMe() {
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::JoyStickPanel);
    entity().setActive(true);
    GameManager* gm = GameManager::Instance.get();
    // A different GameManager counts as a new attempt. Without one, each showing reports, with the
    // level taken from the scene's name.
    if (!gm || reportedFor_.get() != gm) {
        reportedFor_ = gm;
        int level = gm ? gm->Level : LevelProgress::LevelIndexOf(world().activeScene().name());
        Utility::MySdkClass::LevelFailEvent(level);
    }
    // One countdown at a time, also when the panel is shown again while shown.
    if (lookedUp_) {
        stopRoutine(countdown_);
        // ShowAnim goes on from the current TotalTime: shown again at 3, it displays 3 for a full
        // second.
        countdown_ = startRoutine(ShowAnim());
    }
}

void LosePanel::HideMe() {
    // Ends the countdown before deactivation, so it cannot go on changing TotalTime after
    // OnDisable has reset it.
    stopAllRoutines();
    entity().setActive(false);
}

void LosePanel::OnDisable() {
    setShown(TimeText.get(), true);
    setShown(TimeImg.get(), true);
    setShown(ReButton.get(), false);
    TotalTime = 5;
    showTime();
    if (TimeImg) TimeImg->fillAmount = 0;
}

void LosePanel::Update() {
    // ShowAnim leaves TotalTime at 0 when it ends; it is put back to 5 here, ready for another
    // countdown.
    if (TotalTime <= 0) {
        TotalTime = 5;
        if (TimeImg) TimeImg->fillAmount = 0;
    } else if (TimeImg) {
        // Adds a fifth of the frame's seconds, so the ring is full after 5 seconds: a 0.02 second
        // frame adds 0.004.
        TimeImg->fillAmount += engine::Time::deltaTime / 5;
    }
}

void LosePanel::showTime() {
    if (TimeText) TimeText->text = std::to_string(TotalTime);
}

engine::Routine LosePanel::ShowAnim() {
    if (TotalTime > 0) {
        showTime();
        co_await engine::WaitForSeconds{1};
        // The first number was shown above, so this goes on with 4, 3, 2, 1 and leaves at 0, five
        // seconds after the start.
        for (--TotalTime; TotalTime > 0; --TotalTime) {
            showTime();
            co_await engine::WaitForSeconds{1};
        }
    }
    setShown(TimeText.get(), false);
    setShown(TimeImg.get(), false);
    setShown(ReButton.get(), true);
    if (!ReButton) co_return;
    engine::Tweens::kill(ReButton->transform());
    co_await engine::WaitForSeconds{0.25f};
    // The reference is tested again because the button may have gone during the wait.
    if (ReButton) PanelPulse::Begin(ReButton->transform(), 0.75f, 0.5f);
}

void LosePanel::ReButtonClick() {
    // Cleared before the load starts, so listeners added by the new scene are not wiped.
    EventCenter::GetInstance().Clear();
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::JoyStickPanel);
    GameManager* gm = GameManager::Instance.get();
    // Falls back to the active scene when no GameManager exists or it has no scene name.
    std::string scene = gm && !gm->ThisScene.empty() ? gm->ThisScene : world().activeScene().name();
    engine::Ref<LosePanel> self(this);
    ScenesMgr::GetInstance().LoadScene(scene, [self] {
        if (self) self->LoadSceneDo();
    });
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::LosePanel);
}

void LosePanel::LoadSceneDo() {
    UIManager& ui = UIManager::GetInstance();
    const std::string& scene = world().activeScene().name();
    if (LevelProgress::IsTutorialScene(scene))
        ui.ShowPanel(ConstDefine::UIStr::TeachPanel, E_UI_Layer::System);
    else
        ui.ShowPanel(ConstDefine::UIStr::StartPanel, E_UI_Layer::System);
    if (GameManager* gm = GameManager::Instance.get()) gm->GameType = E_GameType::Start;
}

TIPTOE_TYPE(LosePanel) {
    t.base<BasePanel>()
        .field("TotalTime", &LosePanel::TotalTime).range(0, 3600)
        .op("ReButtonClick", &LosePanel::ReButtonClick)
        .op("LoadSceneDo", &LosePanel::LoadSceneDo);
}
