#include "ui/OffScreenIndicatorCore.h"

#include <algorithm>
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
    // Scale the ray to the nearer of the rectangle's sides. Working from x and y
    // rather than the slope tan(angle) keeps a target straight above or below
    // (x = 0, where the float angle may fall either side of 90 degrees and the
    // slope flips sign) on the edge it lies towards.
    float x = screenBounds.x, y = 0;  // a target at the centre: angle 0, right edge
    if (p.x != 0 || p.y != 0) {
        float sx = p.x != 0 ? screenBounds.x / std::fabs(p.x) : INFINITY;
        float sy = p.y != 0 ? screenBounds.y / std::fabs(p.y) : INFINITY;
        float k = std::min(sx, sy);
        x = p.x * k;
        y = p.y * k;
    }
    screenPosition = engine::Vec3{x, y, 0} + screenCentre;
}
