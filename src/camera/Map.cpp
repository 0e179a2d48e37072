/*
 * Start measures the level and finds the screen elements; Update then works from mapInfo, the
 * state the steps share. MapFraction turns a character's world position into fractions of the
 * level's extent. Those fractions times the picture's size place the icon, and with the sign
 * reversed they slide the picture under the window. The player is handled before the second
 * character, so where both choose a floor picture, the second one's choice stays.
 */
#include "camera/Map.h"

#include "camera/GameMapUtilities.h"
#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"

using engine::ui::RectTransform;

namespace {

// A missing element counts as having no size, so callers need no null check of their own.
engine::Vec2 sizeOf(RectTransform* r) {
    if (!r) return {};
    engine::Rect rect = r->rect();
    return {rect.width, rect.height};
}

// Depth first in hierarchy order, inactive elements included.
template <class Fn>
bool walk(engine::Entity& e, Fn&& visit) {
    // False from the visitor ends the whole walk, not just this branch, because each level passes
    // it up.
    if (!visit(e)) return false;
    for (engine::Transform* c : e.transform().children())
        if (!walk(c->entity(), visit)) return false;
    return true;
}

}  // namespace

void Map::Start() {
    MapDataInitialization(mapInfo);
    // Comes after the set-up, which still reads GameStartMod as the data gave it. Making the two
    // modes equal keeps the first Update from seeing a change of mode.
    mapInfo.GameStartMod = MapMod;
}

void Map::ZoomButtonClick(float num) {
    // setZoomValue limits the sum: with the default limits 1 to 5, a step of 0.5 takes 2.5 to 3,
    // and 5 stays at 5.
    mapInfo.setZoomValue(mapInfo.zoomValue() + num);
}

void Map::findElements(GameMapData& d) {
    walk(entity(), [&d](engine::Entity& e) {
        // Nothing is searched once these three are set. While one is missing the walk goes on, and
        // an element met by name replaces the one held so far.
        if (d.mapImage && d.maskRect && d.mapCanvasRect) return false;
        const std::string& n = e.name();
        if (n == "map") {
            d.mapRect = RectTransform::of(e);
            d.mapImage = e.getComponent<engine::ui::Image>();
        } else if (n == "mask") {
            d.maskRect = RectTransform::of(e);
        } else if (n == "GameMap") {
            d.mapCanvasRect = RectTransform::of(e);
        }
        return true;
    });
}

void Map::MapDataInitialization(GameMapData& d) {
    // The markers are used as a pair; with only one of them, the stored positions serve for both
    // corners.
    if (d.sceneMax && d.sceneMin) {
        d.sceneMaxV3 = d.sceneMax->transform().position();
        d.sceneMinV3 = d.sceneMin->transform().position();
    }
    // World z becomes the extent's y. Corners at x -10 and 30, z 0 and 20 give the size {40, 20}
    // and a middle at x 10, z 10.
    d.sceneSize = {d.sceneMaxV3.x - d.sceneMinV3.x, d.sceneMaxV3.z - d.sceneMinV3.z};
    d.sceneMapPoint = (d.sceneMaxV3 + d.sceneMinV3) * 0.5f;
    if (!d.HasArea())
        noArea_.error([&] {
            std::string where = source().empty() ? "Map on \"" + entity().path() + "\"" : source();
            return where + ": the minimap's corner markers " +
                   (d.sceneMax && d.sceneMin ? "\"sceneMin\" and \"sceneMax\""
                                             : "(sceneMinV3, sceneMaxV3)") +
                   " span no area on x and z; the picture and icons stay where they are";
        });
    findElements(d);
    // A start in the big map shows the picture at window size, unless zoomMin is above 1, as
    // setZoomValue still applies the limits.
    if (d.GameStartMod == EMapMode::EBigMap) {
        if (d.maskRect) d.maskRect->transform().setLocalRotation(engine::Quat::identity());
        d.setZoomValue(1);
    }
}

void Map::Update() {
    engine::Entity* root = mapInfo.mapCanvasRect ? &mapInfo.mapCanvasRect->entity() : nullptr;
    if (enableMap) {
        if (root) root->setActive(true);
        // Without a player the window is shown but nothing in it moves, not even the second
        // character's icon.
        if (!player) return;
        MapUpdate(*player);
        if (NPC) MapNpcUpdate(*NPC);
    } else if (root) {
        root->setActive(false);
    }
    // MapUpdate has already run, so a new MapMod is only flagged here and carried out in the next
    // frame's MapUpdate.
    if (mapInfo.GameStartMod != MapMod) mapInfo.switchMapType = true;
}

void Map::MapUpdate(engine::Entity& p) {
    if (mapInfo.TrackPlayers) {
        // Picture and icon are both placed by the picture's size before the resize below. Their
        // offsets therefore stay opposite, which keeps the icon mid-window away from the borders.
        MapPosTrackTargetPos(mapInfo, p.transform().position());
        IconPosSet(mapInfo, p, playerIcon.get());
    }
    if (mapInfo.switchMapType) {
        // The flip starts from GameStartMod and is copied back to MapMod. Without the copy, a flag
        // set on its own would leave the two different, and Update would ask for a flip back.
        mapInfo.GameStartMod = mapInfo.GameStartMod == EMapMode::EMiniMap ? EMapMode::EBigMap
                                                                          : EMapMode::EMiniMap;
        mapInfo.switchMapType = false;
        MapMod = mapInfo.GameStartMod;
    }
    if (mapInfo.CanZoomMap && mapInfo.maskRect && mapInfo.mapRect)
        GameMapUtilities::MapZoomMultiply(*mapInfo.maskRect, *mapInfo.mapRect, mapInfo.zoomValue(),
                                          mapInfo.zoomMax, mapInfo.zoomMin);
    if (mapInfo.floor.size() >= 2)
        MapImageSwitch(mapInfo.floor, mapInfo.mapSprite, p, mapInfo.mapImage.get());
}

void Map::MapNpcUpdate(engine::Entity& n) {
    // Only the icon is placed; the picture keeps following the player.
    if (mapInfo.TrackPlayers) IconPosSet(mapInfo, n, NpcIcon.get());
    if (mapInfo.floor.size() >= 2)
        MapImageSwitch(mapInfo.floor, mapInfo.mapSprite, n, mapInfo.mapImage.get());
}

// Inside the level both fractions run from -0.5 to 0.5. With the extent {40, 20} around x 10, z
// 10, a position at x 20, z 5 gives u = 10 / 40 = 0.25 and v = -5 / 20 = -0.25. On false, u and v
// are left untouched.
bool Map::MapFraction(engine::Vec3 p, float& u, float& v) const {
    if (!mapInfo.HasArea()) return false;
    u = (p.x - mapInfo.sceneMapPoint.x) / mapInfo.sceneSize.x;
    v = (p.z - mapInfo.sceneMapPoint.z) / mapInfo.sceneSize.y;
    return true;
}

void Map::IconPosSet(GameMapData& d, engine::Entity& who, RectTransform* icon) {
    float u = 0, v = 0;
    if (!icon || !MapFraction(who.transform().position(), u, v)) return;
    // On a picture 400 wide, u = 0.25 puts the icon 100 right of the middle; u = 0.6 would give
    // 240 and is held at the border, 200.
    engine::Vec2 m = sizeOf(d.mapRect.get());
    icon->setAnchoredPosition({GameMapUtilities::SafeClamp(u * m.x, -m.x / 2, m.x / 2),
                               GameMapUtilities::SafeClamp(v * m.y, -m.y / 2, m.y / 2)});
}

void Map::MapPosTrackTargetPos(GameMapData& d, engine::Vec3 who) {
    float u = 0, v = 0;
    if (!d.mapRect || !MapFraction(who, u, v)) return;
    engine::Vec2 m = sizeOf(d.mapRect.get()), k = sizeOf(d.maskRect.get());
    // How far the picture can slide before its border enters the window: 400 against 160 leaves
    // 120 each way, so u = 0.45 asks for -180 and gets -120. A picture smaller than the window
    // makes the limits cross, and SafeClamp then centres it.
    float rx = m.x / 2 - k.x / 2, ry = m.y / 2 - k.y / 2;
    d.mapRect->setAnchoredPosition({GameMapUtilities::SafeClamp(-u * m.x, -rx, rx),
                                    GameMapUtilities::SafeClamp(-v * m.y, -ry, ry)});
}

void Map::MapImageSwitch(const std::vector<float>& floor,
                         const std::vector<std::shared_ptr<engine::Bitmap>>& imagelist,
                         engine::Entity& who, engine::ui::Image* map_Image) {
    if (!map_Image) return;
    const float height = who.transform().position().y;
    // Goes from the highest floor down and takes the first one at or below the character, so the
    // heights must be in rising order. With floors at 0, 3 and 6, a height of 4 picks the picture
    // at index 1. If that picture is missing, the next lower floor's is tried; below the lowest
    // floor the picture stays as it was.
    for (size_t i = floor.size(); i-- > 0;) {
        if (height < floor[i]) continue;
        if (i >= imagelist.size() || !imagelist[i]) continue;  // no picture for that floor
        map_Image->picture = imagelist[i];
        return;
    }
}

void Map::IconSpin(RectTransform& icon, float angle) {
    icon.transform().setLocalEulerAngles({0, 0, angle});
}

void Map::RectReset(RectTransform& r) {
    engine::Transform& t = r.transform();
    t.setLocalRotation(engine::Quat::identity());
    t.setLocalPosition({0, 0, 0});
    t.setLocalScale({1, 1, 1});
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.setAnchoredPosition({0, 0});
    r.setSizeDelta({100, 100});
    r.setPivot({0.5f, 0.5f});
}

// The members of mapInfo are registered as if they were Map's own. sceneSize and sceneMapPoint are
// read-only because MapDataInitialization computes them.
TIPTOE_TYPE(Map) {
    t.base<engine::Behaviour>()
        .field("enableMap", &Map::enableMap)
        .field("MapMod", &Map::MapMod)
        .field("player", &Map::player)
        .field("NPC", &Map::NPC)
        .field("playerIcon", &Map::playerIcon)
        .field("NpcIcon", &Map::NpcIcon)
        .field("zoomStep", &Map::zoomStep).range(0, 100)
        .field("sceneMax", &Map::mapInfo, &GameMapData::sceneMax)
        .field("sceneMaxV3", &Map::mapInfo, &GameMapData::sceneMaxV3)
        .field("sceneMin", &Map::mapInfo, &GameMapData::sceneMin)
        .field("sceneMinV3", &Map::mapInfo, &GameMapData::sceneMinV3)
        .field("zoomMax", &Map::mapInfo, &GameMapData::zoomMax).range(0.01, 100)
        .field("zoomMin", &Map::mapInfo, &GameMapData::zoomMin).range(0.01, 100)
        .field("_zoomValue", &Map::mapInfo, &GameMapData::_zoomValue).range(0.01, 100)
        .field("CanZoomMap", &Map::mapInfo, &GameMapData::CanZoomMap)
        .field("SpinMap", &Map::mapInfo, &GameMapData::SpinMap)
        .field("TrackPlayers", &Map::mapInfo, &GameMapData::TrackPlayers)
        .field("maskRect", &Map::mapInfo, &GameMapData::maskRect)
        .field("mapRect", &Map::mapInfo, &GameMapData::mapRect)
        .field("mapCanvasRect", &Map::mapInfo, &GameMapData::mapCanvasRect)
        .field("mapImage", &Map::mapInfo, &GameMapData::mapImage)
        .field("GameStartMod", &Map::mapInfo, &GameMapData::GameStartMod)
        .field("switchMapType", &Map::mapInfo, &GameMapData::switchMapType)
        .field("floor", &Map::mapInfo, &GameMapData::floor)
        .field("mapSprite", &Map::mapInfo, &GameMapData::mapSprite)
        .field("MiniMapAnchorPos", &Map::mapInfo, &GameMapData::MiniMapAnchorPos)
        .field("BigMapAnchorPos", &Map::mapInfo, &GameMapData::BigMapAnchorPos)
        .field("MiniMapPos", &Map::mapInfo, &GameMapData::MiniMapPos)
        .field("BigMapPos", &Map::mapInfo, &GameMapData::BigMapPos)
        .field("MiniMapSize", &Map::mapInfo, &GameMapData::MiniMapSize)
        .field("BigMapSize", &Map::mapInfo, &GameMapData::BigMapSize)
        .field("MiniMapScale", &Map::mapInfo, &GameMapData::MiniMapScale)
        .field("BigMapScale", &Map::mapInfo, &GameMapData::BigMapScale)
        .readOnly("sceneSize", &Map::SceneSize)
        .readOnly("sceneMapPoint", &Map::SceneMapPoint)
        .op("ZoomIn", &Map::ZoomIn)
        .op("ZoomOut", &Map::ZoomOut);
}
