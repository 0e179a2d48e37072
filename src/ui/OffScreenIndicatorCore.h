#pragma once
// Screen geometry of the off-screen indicators, in pixels (origin bottom-left).
#include <span>

#include "engine/math/Rect.h"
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
    // Moves a point on the ray from `screenCentre` in towards the centre until a
    // marker whose extent round the point is `footprint` (offsets from the point)
    // covers none of `keepOut`; a box it would cover even at the centre is left
    // out. Returns `point` as it was when it covers none.
    static engine::Vec3 KeepClear(engine::Vec3 point, engine::Vec3 screenCentre,
                                  const engine::Rect& footprint,
                                  std::span<const engine::Rect> keepOut);
    // A point on the border of the rectangle of half-size `screenBounds` round
    // `screenCentre`, moved `by` pixels along the border (counter-clockwise for a
    // positive `by`, round the corners).
    static engine::Vec3 AlongEdge(engine::Vec3 point, float by, engine::Vec3 screenCentre,
                                  engine::Vec3 screenBounds);
};
