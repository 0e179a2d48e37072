/*
 * Guards Map's divisions by the extent; sides of either sign pass.
 */
#include "camera/GameMapData.h"

#include <cmath>

bool GameMapData::HasArea() const {
    return std::isfinite(sceneSize.x) && std::isfinite(sceneSize.y) &&
           std::fabs(sceneSize.x) > 1e-4f && std::fabs(sceneSize.y) > 1e-4f;
}
