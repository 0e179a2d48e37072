#pragma once
// Sizing helpers of the minimap: the picture (`map`) sized against its window
// (`map_Mask`), by adding to its size or as a multiple of the window, with or
// without limits (multiples of the window's size), and moved.
#include "camera/GameMapData.h"
#include "engine/math/Vec3.h"
#include "engine/ui/RectTransform.h"

class GameMapUtilities {
  public:
    static void MapZoomAddition(engine::ui::RectTransform& map_Mask, engine::ui::RectTransform& map,
                                float _offset);
    static void MapZoomAddition(engine::ui::RectTransform& map_Mask, engine::ui::RectTransform& map,
                                float _offset, float _maxMulitple, float _minMulitple);
    static void MapZoomMultiply(engine::ui::RectTransform& map_Mask, engine::ui::RectTransform& map,
                                float _offset);
    static void MapZoomMultiply(engine::ui::RectTransform& map_Mask, engine::ui::RectTransform& map,
                                float _offset, float _maxMulitple, float _minMulitple);
    static void MapMove(GameMapData& mapData, engine::Vec3 moveTemp);
    // clamp that never asserts: limits the wrong way round give their middle.
    static float SafeClamp(float v, float lo, float hi);
};
