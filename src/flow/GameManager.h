#pragma once
// The level controller of a level scene. On the level's first frame it sets the
// level's targets from the scene name, opens the first panels and starts the
// music; every frame it runs the auto-hide and forced-exit countdowns, holds the
// player's health while the level is lost and points the exit arrow at the
// house. It reveals the house when the targets are met. The flags below are
// written and read by the player, enemies, puzzles and panels.
//
// `House`, `endPosArrow`, `fence`, `indicatorPanel` and `levelText` are scene
// data every level should set. A level that leaves one empty gets one error line
// naming it, and every step that needs it is skipped.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rgba.h"
#include "engine/services/Log.h"
#include "flow/E_GameType.h"

namespace engine::ui {
class Text;
}

class GameManager : public engine::Behaviour {
  public:
    static inline engine::Ref<GameManager> Instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The active scene's name without "Level", as a number; 1 when that is no number.
    int GetCurLevelIndex() const;
    void HandleStartUI(bool show);
    void HandleWin();
    void ShowTheHouse();
    void HidePlayer();
    void setGameLose() { GameType = E_GameType::Lose; }
    void setShowStartPanel();
    // Leaves whatever puzzle is played: hides the tip panel, sends every station's
    // exit event ("RotaExit", "BtExit", "SpringExit", "CableExit") and hides the
    // exit panel. The exit button and the forced exit both do this.
    static void LeavePuzzle();

    E_GameType GameType = E_GameType::Null;
    bool IsloadingEnd = false;
    int SavePlayerHp = 0;
    std::string ThisScene;  // name of the active scene, kept while playing
    bool IsTriggetProp = false;
    bool AlreadySuccess = true;
    bool IsChangeEnvironmentLight = false;
    bool isChangeBk = false;
    bool IsNpcFindPlayer = false;
    bool IsEnemyDie = false;
    bool IsShowStartPanel = true;
    float showTime = 0.06f;
    float SaveShowTime = 0.06f;
    float ForceExitTime = 2;
    float saveForceExitTime = 2;
    bool IsCanvas = false;
    int Level = 0;
    engine::Ref<engine::Entity> miniMap;

    // Lighting and fog of the level; kept as level data, applied by nothing yet.
    engine::Ref<engine::Entity> PostProcessVolume, curProfile, Profile, DirectionalLight;
    float curLightIntensity = 1.3f;
    float LightIntensity = 2;
    engine::Rgba curColor = engine::Rgba::white(), theColor = engine::Rgba::white();
    engine::Rgba curSkyColor = engine::Rgba::white(), curEquatorColor = engine::Rgba::white(),
                 curGroundColor = engine::Rgba::white();
    engine::Rgba SkyColor = engine::Rgba::white(), EquatorColor = engine::Rgba::white(),
                 GroundColor = engine::Rgba::white();
    engine::Rgba curFogColor = engine::Rgba::white(), FogColor = engine::Rgba::white();
    float curFogStart = 3;
    float FogStart = 1;

    engine::Ref<engine::Entity> House;
    engine::Ref<engine::Entity> fence;
    engine::Ref<engine::Entity> RecuseEndPos;
    engine::Ref<engine::Entity> indicatorPanel;
    engine::Ref<engine::Entity> endPosArrow;
    engine::Ref<engine::Entity> taskUI;
    engine::Ref<engine::ui::Text> levelText;

  private:
    // The target of a must-set field, or nullptr after one error line per field.
    template <class T>
    T* required(const engine::Ref<T>& field, const char* name);
    void reportMissing(const char* name);
    void autoHideCountdown();
    void forcedExitCountdown();
    const std::string& sceneName() const;

    engine::LogOncePerKey reported_;
};
