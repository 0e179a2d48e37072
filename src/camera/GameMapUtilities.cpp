/*
 * Sizes the picture from the measured rectangles of picture and window, and shifts it. The forms
 * with limits clamp width and height separately.
 */
#include "camera/GameMapUtilities.h"

#include <algorithm>


using engine::ui::RectTransform;

namespace {
engine::Vec2 sizeOf(RectTransform& r) {
    engine::Rect rect = r.rect();
    return {rect.width, rect.height};
}
}  // namespace

// std::clamp needs lo <= hi, so reversed limits are dealt with first: 10 and -10 give 0.
float GameMapUtilities::SafeClamp(float v, float lo, float hi) {
    if (lo > hi) return (lo + hi) * 0.5f;
    return std::clamp(v, lo, hi);
}

void GameMapUtilities::MapZoomAddition(RectTransform&, RectTransform& map, float _offset) {
    engine::Vec2 s = sizeOf(map);
    map.setSizeDelta({s.x + _offset, s.y + _offset});
}

void GameMapUtilities::MapZoomAddition(RectTransform& map_Mask, RectTransform& map, float _offset,
                                       float _maxMulitple, float _minMulitple) {
    engine::Vec2 s = sizeOf(map), k = sizeOf(map_Mask);
    // For a window 100 wide and multiples 1 to 5 the width stays within 100 to 500: 480 + 50 ends
    // at 500.
    map.setSizeDelta({SafeClamp(s.x + _offset, k.x * _minMulitple, k.x * _maxMulitple),
                      SafeClamp(s.y + _offset, k.y * _minMulitple, k.y * _maxMulitple)});
}

// Works from the window's size alone, so repeating the call does not make the picture grow.
void GameMapUtilities::MapZoomMultiply(RectTransform& map_Mask, RectTransform& map, float _offset) {
    engine::Vec2 k = sizeOf(map_Mask);
    map.setSizeDelta({k.x * _offset, k.y * _offset});
}

void GameMapUtilities::MapZoomMultiply(RectTransform& map_Mask, RectTransform& map, float _offset,
                                       float _maxMulitple, float _minMulitple) {
    engine::Vec2 k = sizeOf(map_Mask);
    map.setSizeDelta({SafeClamp(k.x * _offset, k.x * _minMulitple, k.x * _maxMulitple),
                      SafeClamp(k.y * _offset, k.y * _minMulitple, k.y * _maxMulitple)});
}

// Adds to the present position, so calls accumulate; z is ignored.
void GameMapUtilities::MapMove(GameMapData& mapData, engine::Vec3 moveTemp) {
    if (!mapData.mapRect) return;
    RectTransform& r = *mapData.mapRect;
    r.setAnchoredPosition(r.anchoredPosition() + engine::Vec2{moveTemp.x, moveTemp.y});
}
