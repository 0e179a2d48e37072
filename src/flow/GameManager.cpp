/*
 * Runs one level from its opening panels to the appearance of the exit. Start hides the exit,
 * opens the panels and copies the level's targets into GameDate; Update then waits for
 * IsloadingEnd before it runs two countdowns and reacts to GameType. HandleWin compares the
 * counters in GameDate with those targets and calls ShowTheHouse once they are met. Scene
 * references may be unset: each step that uses one is skipped alone, and the rest goes on.
 */
#include "flow/GameManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Input.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/render/Camera.h"
#include "flow/GameDate.h"
#include "flow/LevelProgress.h"
#include "flow/ILevelPlayer.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "framework/MusicMgr.h"
#include "framework/ResMgr.h"
#include "framework/UIManager.h"

// Returns the field's target, or reports the field by name and returns null, so callers wrap their
// step in an if. Fields a level may leave out, such as miniMap and taskUI, are tested directly and
// not reported.
template <class T>
T* GameManager::required(const engine::Ref<T>& field, const char* name) {
    if (T* target = field.get()) return target;
    reportMissing(name);
    return nullptr;
}

void GameManager::reportMissing(const char* name) {
    // The message is passed as a function, so the entity's path is put together only when the text
    // is asked for.
    reported_.error(name, [&] {
        return "GameManager on \"" + entity().path() + "\": the level sets no " + name +
               "; the steps that use it are skipped";
    });
}

const std::string& GameManager::sceneName() const {
    return world().activeScene().name();
}

void GameManager::Awake() {
    if (auto* panel = required(indicatorPanel, "indicatorPanel")) panel->setActive(false);
}

void GameManager::Start() {
    // Set in Start, not in Awake, so code that runs in the Awake of the same scene can't count on
    // finding this manager here.
    Instance = this;
    engine::Entity* house = required(House, "House");
    engine::Entity* arrow = required(endPosArrow, "endPosArrow");
    if (house) house->setActive(false);
    if (arrow) arrow->setActive(false);
    HandleStartUI(false);
    // An endless pulse to scale 0.8 and back, 0.6 s each way. It is set up once here, so
    // ShowTheHouse only has to activate the arrow.
    if (arrow)
        engine::Tweens::scale(arrow->transform(), 0.8f, 0.6f).setLoops(-1, engine::LoopType::Yoyo);

    Level = GetCurLevelIndex();
    // The health at the start of the level, which Update gives back after a loss. Without a
    // GameDate the field keeps the value it had.
    if (GameDate* date = GameDate::Instance.get()) SavePlayerHp = date->PlayerHP;

    UIManager& ui = UIManager::GetInstance();
    ui.ShowPanel(ConstDefine::UIStr::GamePanel, E_UI_Layer::Bot);
    if (auto* text = required(levelText, "levelText")) text->text = sceneName();
    // A level opens with either the teaching panel or the start panel, not both.
    if (LevelProgress::IsTutorialLevel(Level))
        ui.ShowPanel(ConstDefine::UIStr::TeachPanel, E_UI_Layer::System);
    else
        ui.ShowPanel(ConstDefine::UIStr::StartPanel, E_UI_Layer::System);
    // Closes the result panels in case an earlier attempt left them open.
    ui.HidePanel(ConstDefine::UIStr::LosePanel);
    ui.HidePanel(ConstDefine::UIStr::WinPanel);

    // A scene without an entry keeps the targets already stored in its GameDate.
    if (auto targets = LevelProgress::TargetsFor(sceneName()))
        if (GameDate* date = GameDate::Instance.get()) {
            date->PlayerTaskCoin = targets->coins;
            date->PlayerTaskKey = targets->keys;
            date->RecuseTaskMan = targets->captives;
        }
    MusicMgr::GetInstance().PlayBkMusic("Bg");
}

void GameManager::Update() {
    // A developer shortcut back to the first level; players never reach it.
    if (engine::Services::debugKeys && engine::Input::getKeyDown(engine::KeyCode::F))
        LevelProgress::SaveLevel(1);
    // Until loading has ended the countdowns stand still and GameType is not looked at. The debug
    // key above works even before that.
    if (!IsloadingEnd) return;

    if (miniMap) miniMap->setActive(!AlreadySuccess);
    autoHideCountdown();
    forcedExitCountdown();

    // The health is written back on every frame for as long as the state is Lose, to GameDate and
    // to the player object alike, so the two agree.
    if (GameType == E_GameType::Lose) {
        if (GameDate* date = GameDate::Instance.get()) date->PlayerHP = SavePlayerHp;
        if (ILevelPlayer* player = ILevelPlayer::Current()) player->SetPlayerHP(SavePlayerHp);
    } else if (GameType == E_GameType::Starting) {
        ThisScene = sceneName();
    }

    // The house is active only once the exit is shown, so the arrow is not turned before that. It
    // is aimed anew each frame because it moves with the camera.
    engine::Entity* house = required(House, "House");
    if (house && house->activeSelf())
        if (engine::Entity* arrow = required(endPosArrow, "endPosArrow"))
            arrow->transform().lookAt(house->transform().position());
}

// Hides the player after SaveShowTime seconds of play without a break. Touching a prop, leaving
// the Starting state or showing the start panel refills the time in full: with 5 s set, a break
// after 4 s means another 5 s. If the conditions still hold after it fires, it counts again and
// calls HidePlayer once more.
void GameManager::autoHideCountdown() {
    if (!IsTriggetProp && GameType == E_GameType::Starting && !IsShowStartPanel) {
        showTime -= engine::Time::deltaTime;
        if (showTime <= 0) {
            HidePlayer();
            showTime = SaveShowTime;
        }
    } else {
        showTime = SaveShowTime;
    }
}

// Throws the player out of a puzzle when both flags have held for saveForceExitTime seconds on
// end. If either flag drops, the count starts over, so short spells don't add up.
void GameManager::forcedExitCountdown() {
    if (IsNpcFindPlayer && IsTriggetProp) {
        ForceExitTime -= engine::Time::deltaTime;
        if (ForceExitTime <= 0) {
            LeavePuzzle();
            ForceExitTime = saveForceExitTime;
        }
    } else {
        ForceExitTime = saveForceExitTime;
    }
}

// Does not look up which puzzle is open but sends all four exit events, so a new kind of puzzle
// with its own exit event has to be added here. The tip panel closes before the events and the
// exit panel after them.
void GameManager::LeavePuzzle() {
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::PuzzleTipPanel);
    EventCenter& hub = EventCenter::GetInstance();
    hub.EventTrigger(ConstDefine::Listener::RotaExit);
    hub.EventTrigger(ConstDefine::Listener::BtExit);
    hub.EventTrigger(ConstDefine::Listener::SpringExit);
    hub.EventTrigger(ConstDefine::Listener::CableExit);
    ui.HidePanel(ConstDefine::UIStr::ExitPanel);
}

int GameManager::GetCurLevelIndex() const {
    return LevelProgress::LevelIndexOf(sceneName());
}

// Shows or hides both task displays together. A missing indicatorPanel is reported, while a
// missing taskUI is passed over in silence.
void GameManager::HandleStartUI(bool show) {
    if (auto* panel = required(indicatorPanel, "indicatorPanel")) panel->setActive(show);
    if (taskUI) taskUI->setActive(show);
}

// Checks the targets and does nothing while one is short. Tutorial scenes ask for coins only, the
// others for coins and rescued captives: 3 of 3 coins with 1 of 2 captives leaves the exit hidden.
// Reaching a target exactly is enough, so a target of 0 is met from the start.
void GameManager::HandleWin() {
    GameDate* date = GameDate::Instance.get();
    if (!date) return;
    const std::string& scene = sceneName();
    if (LevelProgress::IsTutorialScene(scene)) {
        if (date->PlayerCoin >= date->PlayerTaskCoin) ShowTheHouse();
        return;
    }
    if (date->PlayerCoin < date->PlayerTaskCoin) return;
    if (date->CurRecuseMan >= date->RecuseTaskMan) ShowTheHouse();
}

// Reveals the exit in three separate parts: the arrow, the house with its flash effect, and the
// fence that is taken away. A missing reference drops its own part only.
void GameManager::ShowTheHouse() {
    if (engine::Entity* arrow = required(endPosArrow, "endPosArrow")) {
        arrow->setActive(true);
        if (engine::Entity* camera = world().find(engine::Camera::kMainCameraName))
            arrow->transform().setParent(&camera->transform());
        else
            reportMissing("entity named \"Main Camera\" for the exit arrow");
        // Has to follow setParent, since the position is relative to the parent: 8 units along the
        // camera's z axis, so the arrow stays in view as the camera moves.
        arrow->transform().setLocalPosition({0, 0, 8});
    }
    if (engine::Entity* house = required(House, "House")) {
        house->setActive(true);
        if (engine::Entity* flash = ResMgr::GetInstance().Load<engine::Entity>("flash"))
            flash->transform().setParent(&house->transform(), false);
    }
    if (engine::Entity* f = required(fence, "fence")) f->setActive(false);
}

// Called by autoHideCountdown and also registered as an operation below. Without a current player
// it only writes the log line.
void GameManager::HidePlayer() {
    engine::Log::info("hidePlayer~");
    if (ILevelPlayer* player = ILevelPlayer::Current()) player->HideMyself(true);
}

// Opens the panel only. IsShowStartPanel, which holds back the auto-hide countdown, is not changed
// here.
void GameManager::setShowStartPanel() {
    UIManager::GetInstance().ShowPanel(ConstDefine::UIStr::StartPanel, E_UI_Layer::System);
}

TIPTOE_TYPE(GameManager) {
    // Both countdowns register two values, the running one and the one it is refilled from:
    // showTime with SaveShowTime, and ForceExitTime with saveForceExitTime. To change a duration
    // for good, set the second, because the first is overwritten at each refill.
    t.base<engine::Behaviour>()
        .field("GameType", &GameManager::GameType)
        .field("IsloadingEnd", &GameManager::IsloadingEnd)
        .field("SavePlayerHp", &GameManager::SavePlayerHp).range(0, 99)
        .field("ThisScene", &GameManager::ThisScene)
        .field("IsTriggetProp", &GameManager::IsTriggetProp)
        .field("AlreadySuccess", &GameManager::AlreadySuccess)
        .field("IsChangeEnvironmentLight", &GameManager::IsChangeEnvironmentLight)
        .field("isChangeBk", &GameManager::isChangeBk)
        .field("IsNpcFindPlayer", &GameManager::IsNpcFindPlayer)
        .field("IsEnemyDie", &GameManager::IsEnemyDie)
        .field("IsShowStartPanel", &GameManager::IsShowStartPanel)
        .field("showTime", &GameManager::showTime).range(0, 3600)
        .field("SaveShowTime", &GameManager::SaveShowTime).range(0, 3600)
        .field("ForceExitTime", &GameManager::ForceExitTime).range(0, 3600)
        .field("saveForceExitTime", &GameManager::saveForceExitTime).range(0, 3600)
        .field("IsCanvas", &GameManager::IsCanvas)
        .field("Level", &GameManager::Level).range(0, 10000)
        .field("miniMap", &GameManager::miniMap)
        .field("PostProcessVolume", &GameManager::PostProcessVolume)
        .field("curProfile", &GameManager::curProfile)
        .field("Profile", &GameManager::Profile)
        .field("DirectionalLight", &GameManager::DirectionalLight)
        .field("curLightIntensity", &GameManager::curLightIntensity).range(0, 100)
        .field("LightIntensity", &GameManager::LightIntensity).range(0, 100)
        .field("curColor", &GameManager::curColor)
        .field("theColor", &GameManager::theColor)
        .field("curSkyColor", &GameManager::curSkyColor)
        .field("curEquatorColor", &GameManager::curEquatorColor)
        .field("curGroundColor", &GameManager::curGroundColor)
        .field("SkyColor", &GameManager::SkyColor)
        .field("EquatorColor", &GameManager::EquatorColor)
        .field("GroundColor", &GameManager::GroundColor)
        .field("curFogColor", &GameManager::curFogColor)
        .field("FogColor", &GameManager::FogColor)
        .field("curFogStart", &GameManager::curFogStart).range(0, 100000)
        .field("FogStart", &GameManager::FogStart).range(0, 100000)
        .field("House", &GameManager::House)
        .field("fence", &GameManager::fence)
        .field("RecuseEndPos", &GameManager::RecuseEndPos)
        .field("indicatorPanel", &GameManager::indicatorPanel)
        .field("endPosArrow", &GameManager::endPosArrow)
        .field("taskUI", &GameManager::taskUI)
        .field("levelText", &GameManager::levelText)
        .op("HandleWin", &GameManager::HandleWin)
        .op("ShowTheHouse", &GameManager::ShowTheHouse)
        .op("HidePlayer", &GameManager::HidePlayer)
        .op("setGameLose", &GameManager::setGameLose)
        .op("setShowStartPanel", &GameManager::setShowStartPanel);
}
