/*
 * Reports a won level when shown and, on a click, moves the run on to the next one.
 * NextButtonClick works out the next level, stores it, reports its start and requests the scene;
 * loadSceneDo then runs as the load callback and opens the panel that level begins with.
 * nextLevel_ carries the choice from the click to the callback.
 */
#include "ui/WinPanel.h"

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Services.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "flow/GameManager.h"
#include "flow/LevelProgress.h"
#include "flow/MySdkClass.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "framework/ScenesMgr.h"
#include "framework/UIManager.h"
#include "ui/PanelPulse.h"

namespace {
// The level being played: the controller's number, or the scene's when there is none.
int currentLevel(engine::World& world) {
    if (GameManager* gm = GameManager::Instance.get()) return gm->Level;
    return LevelProgress::LevelIndexOf(world.activeScene().name());
}
}  // namespace

void WinPanel::Start() {
    NextButton = GetControl<engine::ui::Button>("NextButton");
    engine::Ref<WinPanel> self(this);
    if (NextButton)
        NextButton->onClick.addListener([self] {
            if (self) self->NextButtonClick();
        });
    startRoutine(PanelPulse::After(engine::Ref<engine::Component>(NextButton.get()), 0.8f));
}

void WinPanel::ShowMe() {
    entity().setActive(true);
    GameManager* gm = GameManager::Instance.get();
    // The controller serves as the identity of the attempt: showing the panel twice under one
    // controller reports once, while a new controller reports again. With no controller there is
    // nothing to compare, so each showing reports.
    if (!gm || reportedFor_.get() != gm) {
        reportedFor_ = gm;
        Utility::MySdkClass::LevelCompleteEvent(currentLevel(world()));
    }
}

void WinPanel::HideMe() {
    entity().setActive(false);
}

void WinPanel::NextButtonClick() {
    if (GameManager* gm = GameManager::Instance.get()) gm->GameType = E_GameType::Start;
    EventCenter::GetInstance().Clear();
    // Worked out before the scene is requested, because currentLevel reads the controller or the
    // active scene, and both may belong to the next level afterwards. The same value is saved,
    // reported, loaded and later used to pick the panel.
    nextLevel_ = LevelProgress::Playable(LevelProgress::NextLevel(currentLevel(world())));
    engine::PrefsStore* prefs = engine::Services::prefs;
    if (prefs) prefs->setInt(LevelProgress::kSavedLevelKey, nextLevel_);
    Utility::MySdkClass::LevelStartEvent(nextLevel_);
    engine::Ref<WinPanel> self(this);
    ScenesMgr::GetInstance().LoadScene(LevelProgress::SceneNameOf(nextLevel_), [self] {
        // The panel may be gone when the load finishes; then no opening panel is shown from here.
        if (self) self->loadSceneDo();
    });
    if (prefs) prefs->save();
    UIManager::GetInstance().HidePanel(ConstDefine::UIStr::WinPanel);
}

void WinPanel::loadSceneDo() {
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::WinPanel);
    engine::Log::info("loadSceneDo level==" + std::to_string(currentLevel(world())));
    // The panel the next level opens with: the tutorial for the two tutorial
    // levels (also when the run wraps from the last level to the first).
    if (LevelProgress::IsTutorialLevel(nextLevel_))
        ui.ShowPanel(ConstDefine::UIStr::TeachPanel, E_UI_Layer::System);
    else
        ui.ShowPanel(ConstDefine::UIStr::StartPanel, E_UI_Layer::System);
}

TIPTOE_TYPE(WinPanel) {
    t.base<BasePanel>()
        .op("NextButtonClick", &WinPanel::NextButtonClick)
        .op("loadSceneDo", &WinPanel::loadSceneDo);
}
