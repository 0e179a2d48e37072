#include "ui/OffScreenIndicatorCore.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

// Where the segment centre + d * s, s in [0, 1], enters `box`; false when it
// starts inside it or never meets it.
bool entryAlong(engine::Vec3 centre, engine::Vec3 d, const engine::Rect& box, float& entry) {
    float lo = 0, hi = 1;
    const float from[2] = {centre.x, centre.y}, step[2] = {d.x, d.y};
    const float min[2] = {box.xMin(), box.yMin()}, max[2] = {box.xMax(), box.yMax()};
    for (int axis = 0; axis < 2; ++axis) {
        if (step[axis] == 0) {
            if (from[axis] <= min[axis] || from[axis] >= max[axis]) return false;
            continue;
        }
        float a = (min[axis] - from[axis]) / step[axis], b = (max[axis] - from[axis]) / step[axis];
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    }
    entry = lo;
    return lo < hi && lo > 0;
}

bool strictlyInside(const engine::Rect& box, engine::Vec3 p) {
    return p.x > box.xMin() && p.x < box.xMax() && p.y > box.yMin() && p.y < box.yMax();
}

}  // namespace

engine::Vec3 OffScreenIndicatorCore::KeepClear(engine::Vec3 point, engine::Vec3 screenCentre,
                                               const engine::Rect& footprint,
                                               std::span<const engine::Rect> keepOut) {
    // The places where the marker would cover a box: the box grown by the footprint.
    // One that takes in the centre cannot be left by moving inwards (the joystick's
    // ring under a thumb near the middle): the others are still kept clear.
    std::vector<engine::Rect> covered;
    covered.reserve(keepOut.size());
    for (const engine::Rect& k : keepOut) {
        engine::Rect grown =
            engine::Rect::fromMinMax({k.xMin() - footprint.xMax(), k.yMin() - footprint.yMax()},
                                     {k.xMax() - footprint.xMin(), k.yMax() - footprint.yMin()});
        if (!grown.contains({screenCentre.x, screenCentre.y})) covered.push_back(grown);
    }
    const engine::Vec3 d{point.x - screenCentre.x, point.y - screenCentre.y, 0};
    const float length = std::hypot(d.x, d.y);
    if (length <= 0) return point;
    const float nudge = 0.5f / length;  // half a pixel outside the box it leaves
    float s = 1;
    // Each move goes inwards past one box, so as many rounds as boxes suffice.
    for (size_t round = 0; round <= covered.size(); ++round) {
        const engine::Vec3 at{screenCentre.x + d.x * s, screenCentre.y + d.y * s, point.z};
        auto hit = std::find_if(covered.begin(), covered.end(),
                                [&](const engine::Rect& box) { return strictlyInside(box, at); });
        if (hit == covered.end()) return at;
        float entry = 0;
        if (!entryAlong(screenCentre, d * s, *hit, entry)) return point;
        s *= entry - nudge / s;
        if (s <= 0) return point;
    }
    return point;
}

engine::Vec3 OffScreenIndicatorCore::AlongEdge(engine::Vec3 point, float by,
                                               engine::Vec3 screenCentre,
                                               engine::Vec3 screenBounds) {
    const float bx = screenBounds.x, bh = screenBounds.y;
    const float perimeter = 4 * (bx + bh);
    if (bx <= 0 || bh <= 0) return point;
    // Where the point is along the border, from the right edge's foot upwards.
    const float x = point.x - screenCentre.x, y = point.y - screenCentre.y;
    float u;
    if (std::fabs(x) * bh >= std::fabs(y) * bx)
        u = x > 0 ? std::clamp(y, -bh, bh) + bh : 2 * bh + 2 * bx + (bh - std::clamp(y, -bh, bh));
    else
        u = y > 0 ? 2 * bh + (bx - std::clamp(x, -bx, bx))
                  : 4 * bh + 2 * bx + (std::clamp(x, -bx, bx) + bx);
    u = std::fmod(u + by, perimeter);
    if (u < 0) u += perimeter;
    engine::Vec3 at;
    if (u < 2 * bh)
        at = {bx, u - bh, 0};
    else if ((u -= 2 * bh) < 2 * bx)
        at = {bx - u, bh, 0};
    else if ((u -= 2 * bx) < 2 * bh)
        at = {-bx, bh - u, 0};
    else
        at = {u - 2 * bh - bx, -bh, 0};
    return {screenCentre.x + at.x, screenCentre.y + at.y, point.z};
}
