#pragma once
// What the minimap (Map) knows of its level and its screen elements. The level's
// extent comes from two corner markers; the elements are found by name under
// the Map ("GameMap", "mask", "map") unless the data sets them.
#include <algorithm>
#include <memory>
#include <vector>

#include "camera/EMapMode.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/data/Bitmap.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

struct GameMapData {
    engine::Ref<engine::Entity> sceneMax;
    engine::Vec3 sceneMaxV3{};
    engine::Ref<engine::Entity> sceneMin;
    engine::Vec3 sceneMinV3{};
    float zoomMax = 5;
    float zoomMin = 1;
    float _zoomValue = 2.5f;
    bool CanZoomMap = true;
    bool SpinMap = false;  // kept as data; the map does not turn
    bool TrackPlayers = true;
    engine::Vec2 sceneSize{};
    engine::Vec3 sceneMapPoint{};
    engine::Ref<engine::ui::RectTransform> maskRect;
    engine::Ref<engine::ui::RectTransform> mapRect;
    engine::Ref<engine::ui::RectTransform> mapCanvasRect;
    engine::Ref<engine::ui::Image> mapImage;
    EMapMode GameStartMod = EMapMode::EMiniMap;
    bool switchMapType = false;
    std::vector<float> floor;  // floor heights, lowest first
    std::vector<std::shared_ptr<engine::Bitmap>> mapSprite;  // a picture per floor
    // Layout values of the two modes, carried as data.
    engine::Vec2 MiniMapAnchorPos{1, 1}, BigMapAnchorPos{0.5f, 0.5f};
    engine::Vec2 MiniMapPos{}, BigMapPos{}, MiniMapSize{}, BigMapSize{};
    float MiniMapScale = 2, BigMapScale = 1;

    float zoomValue() const { return _zoomValue; }
    void setZoomValue(float v) { _zoomValue = std::clamp(v, std::min(zoomMin, zoomMax), zoomMax); }
    // The level's extent can be divided by (both sides finite and above zero).
    bool HasArea() const;
};
