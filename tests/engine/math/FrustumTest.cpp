// Culling against a view-projection's six planes: spheres just outside each side
// are dropped, spheres touching it are kept, and a swept sphere is dropped only
// when both ends lie beyond one plane.
#include <gtest/gtest.h>

#include "engine/math/Frustum.h"

using namespace engine;

namespace {

struct SphereCase {
    Vec3 centre;
    float radius;
    bool seen;
};

// x in [-1, 1], y in [-2, 2], z in [0, 10].
const Frustum kBox(Mat4::orthographic(-1, 1, -2, 2, 0, 10));

}  // namespace

TEST(Frustum, SpheresOutsideAnySideAreDroppedAndTouchingOnesKept) {
    const SphereCase cases[] = {
        {{0, 0, 5}, 0.1f, true},      {{1.6f, 0, 5}, 0.5f, false}, {{1.4f, 0, 5}, 0.5f, true},
        {{-1.6f, 0, 5}, 0.5f, false}, {{0, 2.6f, 5}, 0.5f, false}, {{0, -2.4f, 5}, 0.5f, true},
        {{0, 0, -0.6f}, 0.5f, false}, {{0, 0, 10.4f}, 0.5f, true}, {{0, 0, 10.6f}, 0.5f, false},
    };
    for (const SphereCase& c : cases)
        EXPECT_EQ(kBox.seesSphere(c.centre, c.radius), c.seen)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
}

TEST(Frustum, PlanesOfAPerspectiveAreInWorldUnits) {
    // 90 degrees across: the right side is the plane x = z.
    const Frustum view(Mat4::perspective(90, 1, 1, 100));
    // (60, 0, 50) lies 10 / sqrt(2) = 7.07 beyond the right side.
    EXPECT_FALSE(view.seesSphere({60, 0, 50}, 7.0f));
    EXPECT_TRUE(view.seesSphere({60, 0, 50}, 7.2f));
    EXPECT_TRUE(view.seesSphere({0, 0, 50}, 0.1f));
    EXPECT_FALSE(view.seesSphere({0, 0, 0}, 0.5f));  // before the near plane
}

TEST(Frustum, ASweptSphereIsDroppedOnlyWhenBothEndsAreBeyondOnePlane) {
    // From beyond the right side to beyond the left one: it crosses the box.
    EXPECT_TRUE(kBox.seesSweptSphere({5, 0, 5}, 0.5f, {-10, 0, 0}));
    // Along the right side, never reaching it.
    EXPECT_FALSE(kBox.seesSweptSphere({5, 0, 5}, 0.5f, {0, 5, 0}));
    // Ending inside.
    EXPECT_TRUE(kBox.seesSweptSphere({5, 0, 5}, 0.5f, {-5, 0, 0}));
    // Ending just short of the side, by less than its radius.
    EXPECT_TRUE(kBox.seesSweptSphere({5, 0, 5}, 0.5f, {-3.6f, 0, 0}));
    EXPECT_FALSE(kBox.seesSweptSphere({5, 0, 5}, 0.5f, {-3.4f, 0, 0}));
}
