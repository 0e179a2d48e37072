// Ray casts and sphere overlaps: distances, masks, triggers, touching, order, scale.
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/services/Log.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr int kWallLayer = 8;

class PhysicsQueries : public ::testing::Test {
  protected:
    // A box whose face nearest the origin lies `distance` ahead along +z.
    BoxCollider* wallAhead(float distance, int layer = kWallLayer, bool trigger = false) {
        // The box is 0.1 thick, so its centre sits 0.05 past the near face: distance 1 puts the
        // centre at z = 1.05. std::to_string writes six decimals, so wallAhead(3) is named
        // "Wall3.000000".
        Entity* e = makeEntity(world, std::string("Wall") + std::to_string(distance),
                               {0, 0.5f, distance + 0.05f});
        e->setLayer(layer);
        return addBox(e, {2, 1, 0.1f}, trigger);
    }
    World world;
};

}  // namespace

TEST_F(PhysicsQueries, ShortObstacleRayFindsWallInsideItsReachOnly) {
    // An obstacle probe: 0.15 above the character, along its forward, 0.4 long.
    struct Case {
        float wall;
        bool hit;
    } cases[] = {{0.39f, true}, {0.41f, false}};
    for (const Case& c : cases) {
        // Each case gets its own world, so the wall at 0.39 cannot be hit in the 0.41 case. The
        // ray names that world because the fixture's world exists beside it.
        World w;
        Entity* e = makeEntity(w, "Wall", {0, 0.5f, c.wall + 0.05f});
        e->setLayer(kWallLayer);
        addBox(e, {2, 1, 0.1f});
        Vec3 origin = Vec3{0, 0, 0} + Vec3{0, 1, 0} * 0.15f;
        RaycastHit hit;
        bool found = Physics::raycast(w, origin, Vec3::forward(), 0.4f, 1u << kWallLayer, hit);
        EXPECT_EQ(found, c.hit) << c.wall;
        if (found) {
            EXPECT_NEAR(hit.distance, c.wall, 1e-5f);
            EXPECT_NEAR(hit.point.z, c.wall, 1e-5f);
            EXPECT_NEAR(hit.point.y, 0.15f, 1e-6f);
            // The normal points back against the ray, out of the face that was entered.
            EXPECT_NEAR(hit.normal.z, -1, 1e-6f);
            EXPECT_EQ(hit.collider->name(), "Wall");
        }
    }
}

TEST_F(PhysicsQueries, LayerMaskAndTriggerFilter) {
    // Along the ray stand the trigger at 0.5 (layer 5), near at 1 (layer 3) and far at 2 (layer
    // 5). Each case expects the closest one that passes both filters: mask 1 << 5 without triggers
    // drops the first two and leaves far.
    BoxCollider* near = wallAhead(1, 3);
    BoxCollider* far = wallAhead(2, 5);
    BoxCollider* trigger = wallAhead(0.5f, 5, true);
    struct Case {
        uint32_t mask;
        bool triggers;
        Collider* expected;
    } cases[] = {
        {Physics::AllLayers, true, trigger},
        {Physics::AllLayers, false, near},
        {1u << 3, true, near},
        {1u << 5, false, far},
        {1u << 5, true, trigger},
        {0, true, nullptr},
        {1u << 4, true, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::raycast(world, {0, 0.5f, 0}, {0, 0, 1}, 10, c.mask, hit, c.triggers);
        EXPECT_EQ(found ? hit.collider : nullptr, c.expected) << c.mask << " " << c.triggers;
    }
    auto all = Physics::raycastAll({0, 0.5f, 0}, {0, 0, 3}, 10);  // direction need not be unit
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, trigger);
    EXPECT_EQ(all[1].collider, near);
    EXPECT_EQ(all[2].collider, far);
    // Distances are in world units, not multiples of the direction passed in: with a direction of
    // length 3 the far wall is still at 2, not 2/3.
    EXPECT_NEAR(all[2].distance, 2, 1e-5f);
}

TEST_F(PhysicsQueries, RayStartingInsideAVolumeSkipsItAndBadRaysFindNothing) {
    // The ray starts 0.5 from the centre of this unit sphere, so inside it. Neither the start nor
    // the way out, at about z = 0.87, may count as a hit, which leaves the wall at 3.
    Entity* around = makeEntity(world, "Around", {0, 0, 0});
    addSphere(around, 1);
    wallAhead(3);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 0}, {0, 0, 1}, 10, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->name(), "Wall3.000000");
    // A good ray from z = -5 along +z would enter the sphere after about 4.13, so each miss here
    // comes from the bad argument alone; the unlimited ray below confirms that there is something
    // to hit.
    EXPECT_FALSE(Physics::raycast({0, 0.5f, -5}, {0, 0, 0}, 10));    // no direction
    EXPECT_FALSE(Physics::raycast({0, 0.5f, -5}, {0, 0, 1}, -1));    // negative reach
    EXPECT_FALSE(Physics::raycast({NAN, 0.5f, -5}, {0, 0, 1}, 10));  // bad origin
    EXPECT_TRUE(Physics::raycast({0, 0.5f, -5}, {0, 0, 1}));         // unlimited reach
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, -1).empty());
}

// Volumes entered at the same distance: the one that became live first wins, whatever
// order the grid happens to hold them in after others went away and came back.
TEST_F(PhysicsQueries, EqualDistancesGoToTheEarliestLiveVolume) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 6; ++i)
        boxes.push_back(addBox(makeEntity(world, numbered("Box", i), {0, 0, 5}), {1, 1, 1}));
    addSphere(makeEntity(world, "Ball", {0, 0, 5}), 0.5f);  // entered at 4.5 too
    auto first = [&] {
        RaycastHit hit;
        // ASSERT_TRUE cannot be used in a lambda that returns a value, so a miss runs on, and the
        // collider is tested before its name is read.
        EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 10, Physics::AllLayers, hit));
        EXPECT_EQ(hit.distance, 4.5f);
        EXPECT_EQ(hit.normal, (Vec3{0, 0, -1}));
        return hit.collider ? hit.collider->name() : std::string("none");
    };
    EXPECT_EQ(first(), "Box0");
    boxes[0]->setEnabled(false);
    boxes[1]->setEnabled(false);
    EXPECT_EQ(first(), "Box2");
    boxes[0]->setEnabled(true);  // live again, now the latest
    EXPECT_EQ(first(), "Box2");
    for (int i = 2; i < 6; ++i) boxes[i]->setEnabled(false);
    EXPECT_EQ(first(), "Ball");
    // The ball has stayed live throughout, so the returning boxes rank behind it although they
    // were created earlier.
    boxes[1]->setEnabled(true);
    boxes[2]->setEnabled(true);
    EXPECT_EQ(first(), "Ball");
}

TEST_F(PhysicsQueries, SphereOverlapCountsVolumesTouchingItsEdge) {
    // Each volume's nearest surface point lies `gap` beyond a unit sphere at the origin.
    struct Case {
        const char* shape;
        float gap;
        bool found;
    } cases[] = {
        {"box", 0, true},           {"box", 0.001f, false},    {"box", -0.001f, true},
        {"sphere", 0, true},        {"sphere", 0.001f, false}, {"capsule", 0, true},
        {"capsule", 0.001f, false},
    };
    for (const Case& c : cases) {
        // The fixture's own world stays empty here. The overlap call below takes no world, so the
        // expected counts hold only if it reaches the volume in `w`.
        World w;
        Entity* e = makeEntity(w, "V", {0, 0, 0});
        std::string shape = c.shape;
        if (shape == "box") {
            // Half the box's width is added to the gap: with gap 0 the centre is at x = 1.5 and
            // the near face at x = 1, exactly on the sphere's edge, which counts as touching. A
            // gap of 0.001 must already be outside.
            e->transform().setPosition({1 + c.gap + 0.5f, 0, 0});
            addBox(e, {1, 1, 1});
        } else if (shape == "sphere") {
            e->transform().setPosition({0, 1 + c.gap + 0.5f, 0});
            addSphere(e, 0.5f);
        } else {
            // A capsule lying along x shows its side to the z axis, so only its radius of 0.25
            // matters here and its length of 3 does not.
            e->transform().setPosition({0, 0, -(1 + c.gap + 0.25f)});
            addCapsule(e, 0.25f, 3, 0);  // lies along x, crossing the z axis
        }
        EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 1).size(), c.found ? 1u : 0u)
            << c.shape << " " << c.gap;
    }
}

TEST_F(PhysicsQueries, SphereOverlapListsInRegistrationOrderWithFilters) {
    std::vector<Collider*> made;
    for (int i = 0; i < 4; ++i) {
        // V0 sits at x = 3 and V3 at x = 0, so creation order is the reverse of nearness and a
        // list sorted by distance would fail the checks below.
        Entity* e = makeEntity(world, numbered("V", i), {3.0f - i, 0, 0});  // later ones nearer
        e->setLayer(i);
        made.push_back(addSphere(e, 0.5f, i == 2));
    }
    EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 5), made);
    EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 5, Physics::AllLayers, false),
              (std::vector<Collider*>{made[0], made[1], made[3]}));
    // Entity i is on layer i, so bits 1 and 3 select V1 and V3.
    EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 5, (1u << 1) | (1u << 3)),
              (std::vector<Collider*>{made[1], made[3]}));
    // Re-enabling makes a volume the latest registered.
    made[0]->setEnabled(false);
    EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 5).size(), 3u);
    made[0]->setEnabled(true);
    EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 5),
              (std::vector<Collider*>{made[1], made[2], made[3], made[0]}));
}

TEST_F(PhysicsQueries, ScaleAndRotationFromTransformsShapeTheVolumes) {
    // Box: unit box centred at local (0.5, 0, 0) under a parent scaled 2x along x: x in [0, 2].
    Entity* parent = makeEntity(world, "Parent", {0, 0, 0});
    parent->transform().setLocalScale({2, 1, 1});
    Entity* box = makeEntity(world, "Box", {0, 0, 0}, &parent->transform());
    addBox(box, {1, 1, 1})->center = {0.5f, 0, 0};
    // Sphere: radius 0.5 scaled 3x along y only: radius 1.5 (the largest axis).
    Entity* sphere = makeEntity(world, "Sphere", {0, 0, 10});
    sphere->transform().setLocalScale({1, 3, 1});
    addSphere(sphere, 0.5f);
    // Capsule along x, height 4, scaled 2x along x (8 long) and turned 90 degrees about y:
    // it lies along world z, from z = 16 to 24 at x = 20, radius 0.5.
    Entity* capsule = makeEntity(world, "Capsule", {20, 0, 20});
    capsule->transform().setLocalScale({2, 1, 1});
    capsule->transform().setLocalEulerAngles({0, 90, 0});
    addCapsule(capsule, 0.5f, 4, 0);
    // The box's centre was set after addBox had already synced, so another sync is needed before
    // the queries can see it.
    Physics::syncTransforms();

    // Worked from the shapes above: a ray from x = 5 going back meets the box face at x = 2 after
    // 3. The sphere is 3.5 away both from below and from the side, since its radius is 1.5 in
    // every direction. The capsule's tip at z = 16 is 6 from z = 10, and its side at x = 19.5 is
    // 9.5 from x = 10.
    struct Case {
        Vec3 origin, dir;
        const char* name;
        float distance;
    } cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, "Box", 5},        {{5, 0, 0}, {-1, 0, 0}, "Box", 3},
        {{0, 0.49f, -5}, {0, 0, 1}, "Box", 4.5f}, {{0, -5, 10}, {0, 1, 0}, "Sphere", 3.5f},
        {{-5, 0, 10}, {1, 0, 0}, "Sphere", 3.5f}, {{20, 0, 10}, {0, 0, 1}, "Capsule", 6},
        {{20, 0, 30}, {0, 0, -1}, "Capsule", 6},  {{10, 0, 20}, {1, 0, 0}, "Capsule", 9.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(c.origin, c.dir, 50, Physics::AllLayers, hit)) << c.name;
        EXPECT_EQ(hit.collider->name(), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    }
    // Only x is scaled, so the box's top stays at y = 0.5 and a ray at 0.51 passes over it. The
    // reach of 9 ends at z = 4, short of the sphere, which begins at z = 8.5.
    EXPECT_FALSE(Physics::raycast({0, 0.51f, -5}, {0, 0, 1}, 9));  // above the box
}

TEST_F(PhysicsQueries, QueriesSeeMovesAfterTheStepOrASync) {
    Entity* e = makeEntity(world, "Wall", {0, 0, 5});
    addBox(e, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    e->transform().setPosition({0, 0, 8});
    // Queries use the volume as last synced, so the old face at 4.5 is still hit until world.step
    // brings in the move and the distance becomes 8 - 0.5 = 7.5.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);  // not synced yet
    world.step(0.02f);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-5f);
    e->transform().setPosition({0, 0, 3});
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    // Deactivating takes the volume out of queries at once, with no step or sync in between,
    // unlike a move.
    e->setActive(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 20));
}

TEST_F(PhysicsQueries, BadShapeValuesAreReportedOnce) {
    // Capturing starts before the capsule exists because addCapsule itself syncs, so a report made
    // then is counted too. The two steps that follow must not repeat it.
    LogCapture cap;
    Entity* e = makeEntity(world, "Odd", {0, 0, 0});
    auto* c = addCapsule(e, 0.5f, 2, 7);
    world.step(0.02f);
    world.step(0.02f);
    EXPECT_EQ(
        cap.count(
            "CapsuleCollider on \"Odd\": direction 7 is not 0, 1 or 2 (x, y, z); using 1 (y)"),
        1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, -5, 0}, {0, 1, 0}, 10, Physics::AllLayers,
                                 hit));  // treated as upright
    // Upright with height 2, the capsule spans y = -1 to 1, so the ray from y = -5 travels 4.
    // Lying on its side it would be met at y = -0.5, after 4.5.
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    EXPECT_EQ(hit.collider, c);
}
