#pragma once
// Screen geometry of the off-screen indicators, in pixels (origin bottom-left).
#include "engine/math/Vec3.h"

namespace engine {
class Camera;
}

class OffScreenIndicatorCore {
  public:
    // The camera's screen point of a world position; z is the depth in front of it.
    static engine::Vec3 GetScreenPosition(const engine::Camera& mainCamera,
                                          engine::Vec3 targetPosition);
    // In front of the camera and strictly inside the screen.
    static bool IsTargetVisible(engine::Vec3 screenPosition);
    // Moves `screenPosition` to where the ray from the screen centre towards it
    // meets the rectangle of half-size `screenBounds` round the centre, and sets
    // `angle` (radians, from screen +x towards +y) to that ray's direction. A point
    // behind the camera is mirrored through the centre first. A point straight
    // above or below the centre (x = 0) lands on the top or bottom edge it lies
    // towards; one at the centre itself on the right edge.
    static void GetArrowIndicatorPositionAndAngle(engine::Vec3& screenPosition, float& angle,
                                                  engine::Vec3 screenCentre,
                                                  engine::Vec3 screenBounds);
};
