#include "ui/OffScreenIndicatorCore.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

engine::Vec3 OffScreenIndicatorCore::GetScreenPosition(const engine::Camera& mainCamera,
                                                       engine::Vec3 targetPosition) {
    return mainCamera.WorldToScreenPoint(targetPosition);
}

bool OffScreenIndicatorCore::IsTargetVisible(engine::Vec3 p) {
    return p.z > 0 && p.x > 0 && p.y > 0 && p.x < float(engine::Screen::width) &&
           p.y < float(engine::Screen::height);
}

void OffScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(engine::Vec3& screenPosition,
                                                               float& angle,
                                                               engine::Vec3 screenCentre,
                                                               engine::Vec3 screenBounds) {
    engine::Vec3 p = screenPosition - screenCentre;
    if (p.z < 0) p = p * -1.0f;
    angle = std::atan2(p.y, p.x);
    float slope = std::tan(angle);
    // x = 0 belongs to the right half, so that y = slope * x keeps the sign of
    // the target's side (the slope is +huge straight up, -huge straight down).
    float x = p.x >= 0 ? screenBounds.x : -screenBounds.x;
    float y = slope * x;
    if (y > screenBounds.y) {
        y = screenBounds.y;
        x = y / slope;
    } else if (y < -screenBounds.y) {
        y = -screenBounds.y;
        x = y / slope;
    }
    screenPosition = engine::Vec3{x, y, 0} + screenCentre;
}
