#pragma once
// The minimap: a prepared picture of the level (`map`) inside a masked window
// (`mask`) under the element "GameMap", with an icon for the player and one for
// an optional second character. Every frame the picture slides so that the
// player's icon sits in the middle of the window, stopping where its border
// would come inside the window, and is sized to `zoomValue` times the window.
// World x runs along the picture's width and world z up its height, over the
// rectangle between the corner markers `sceneMin` and `sceneMax`. The picture
// and the icons are anchored at their parent's middle; they are placed by
// their anchored position, which a resize in the same frame keeps.
//
// Corner markers that are equal on x or z (or missing, with equal stored
// positions) give the level no extent to divide by: the map reports that once
// with its file and line and leaves the picture and icons where they are.
#include "camera/EMapMode.h"
#include "camera/GameMapData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/services/Log.h"

class Map : public engine::Behaviour {
  public:
    bool enableMap = true;
    EMapMode MapMod = EMapMode::EMiniMap;
    GameMapData mapInfo;
    engine::Ref<engine::Entity> player;
    engine::Ref<engine::Entity> NPC;
    engine::Ref<engine::ui::RectTransform> playerIcon;
    engine::Ref<engine::ui::RectTransform> NpcIcon;
    float zoomStep = 0.5f;  // what the ZoomIn and ZoomOut buttons add

    void Start() override;
    void Update() override;

    void ZoomButtonClick(float num);
    void ZoomIn() { ZoomButtonClick(zoomStep); }
    void ZoomOut() { ZoomButtonClick(-zoomStep); }
    void MapDataInitialization(GameMapData& mapData);
    void MapUpdate(engine::Entity& PlayerPos);
    void MapNpcUpdate(engine::Entity& NpcPos);
    void MapPosTrackTargetPos(GameMapData& mapData, engine::Vec3 player);
    void IconPosSet(GameMapData& mapData, engine::Entity& player,
                    engine::ui::RectTransform* playerIcon);
    void MapImageSwitch(const std::vector<float>& floor,
                        const std::vector<std::shared_ptr<engine::Bitmap>>& imagelist,
                        engine::Entity& player, engine::ui::Image* map_Image);
    void MapSwitch(EMapMode nowMode) { (void)nowMode; }
    void IconSpin(engine::ui::RectTransform& icon, float angle);
    void RectReset(engine::ui::RectTransform& resetRect);

    // Where a world position falls on the picture, as fractions of the level's
    // extent from its middle (u along x, v along z); false without an extent.
    bool MapFraction(engine::Vec3 world, float& u, float& v) const;

    // The computed extent and middle, for the driver.
    engine::Vec2 SceneSize() const { return mapInfo.sceneSize; }
    engine::Vec3 SceneMapPoint() const { return mapInfo.sceneMapPoint; }

  private:
    void findElements(GameMapData& mapData);
    engine::LogOnce noArea_;
};
