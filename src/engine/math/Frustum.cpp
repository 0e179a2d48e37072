/*
 * Turns a view-projection matrix into six unit-normal planes, which the sphere tests then only
 * read. A sphere is rejected as soon as one plane has it wholly behind.
 */
#include "engine/math/Frustum.h"

namespace engine {

Frustum::Frustum(const Mat4& vp) {
    // Each plane is the last row of the matrix plus or minus one of the others.
    auto row = [&](int r) {
        return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)};
    };
    const std::array<float, 4> r3 = row(3);
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        const std::array<float, 4> r = row(i);
        // Clip space keeps -w <= x <= w, so s = -1 gives w - x >= 0, the upper bound, before s = 1
        // gives the lower one.
        for (int s = -1; s <= 1; s += 2) {
            Vec3 n{r3[0] + float(s) * r[0], r3[1] + float(s) * r[1], r3[2] + float(s) * r[2]};
            float d = r3[3] + float(s) * r[3];
            float len = n.magnitude();
            // Scaling offset and normal together makes distanceTo a true length, comparable with
            // radius.
            if (len > 0) {
                n = n / len;
                d /= len;
            }
            planes_[size_t(k++)] = {n, d};
        }
    }
}

bool Frustum::seesSphere(Vec3 centre, float radius) const {
    for (const Plane& p : planes_)
        if (p.distanceTo(centre) < -radius) return false;
    return true;
}

bool Frustum::seesSweptSphere(Vec3 centre, float radius, Vec3 sweep) const {
    for (const Plane& p : planes_) {
        float a = p.distanceTo(centre), b = a + Vec3::dot(p.normal, sweep);
        if (a < -radius && b < -radius) return false;
    }
    return true;
}

}  // namespace engine
