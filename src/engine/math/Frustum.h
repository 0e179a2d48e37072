#pragma once
// The six planes that bound what a view-projection matrix sees (its clip box:
// left, right, bottom, top, near, far), normals pointing inwards, for culling
// bounding spheres.
#include <array>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

class Frustum {
  public:
    struct Plane {
        Vec3 normal;
        float offset = 0;
        // Positive on the inner side.
        float distanceTo(Vec3 p) const { return Vec3::dot(normal, p) + offset; }
    };

    explicit Frustum(const Mat4& viewProjection);

    // Whether some of a sphere may be inside: false when it lies wholly outside one plane.
    bool seesSphere(Vec3 centre, float radius) const;
    // Whether a sphere moved along `sweep` from `centre` may be seen anywhere on the
    // way: false only when both ends lie outside one plane.
    bool seesSweptSphere(Vec3 centre, float radius, Vec3 sweep) const;
    const std::array<Plane, 6>& planes() const { return planes_; }

  private:
    std::array<Plane, 6> planes_;
};

}  // namespace engine
