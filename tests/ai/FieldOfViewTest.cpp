// The vision cone: the fan mesh with its bisected obstacle edges, what the scan
// sees and registers, the crouch, forgetting, the "findPlayer" sound and the
// refusal of a cone with no ray step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ai/ConeWorld.h"
#include "ai/EnemyAI.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/core/Time.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/Log.h"
#include "player/PlayerControllor.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

TEST_F(ConeWorld, WithoutObstaclesTheFanHasOnePointPerRayOnTheArc) {
    struct Case {
        float angle, resolution;
        int steps;
    };
    // 90 x 1, 60 x 0.5, and 45 x 0.5 = 22.5, which rounds to the even 22.
    for (Case c : {Case{90, 1, 90}, Case{60, 0.5f, 30}, Case{45, 0.5f, 22}}) {
        SCOPED_TRACE(c.angle);
        cone->viewAngle = c.angle;
        cone->meshResolution = c.resolution;
        frame();
        ASSERT_EQ(cone->stepCount(), c.steps);
        const Mesh& m = mesh();
        ASSERT_EQ(m.positions.size(), size_t(c.steps + 2));
        EXPECT_EQ(m.triangleCount(), size_t(c.steps));
        EXPECT_TRUE(m.validate().empty()) << m.validate();
        EXPECT_EQ(m.positions[0], Vec3::zero());
        // The arc, left to right, pushed forward by the cutaway distance.
        for (int i = 0; i <= c.steps; ++i) {
            const Vec3 p = m.positions[i + 1] - Vec3{0, 0, cone->maskCutawayDst};
            EXPECT_NEAR(p.magnitude(), 6, 1e-3f);
            EXPECT_NEAR(degreesOf(p), -c.angle / 2 + c.angle / c.steps * i, 1e-3f);
        }
        EXPECT_EQ(m.indices[0], 0u);
        EXPECT_EQ(m.indices[1], 1u);
        EXPECT_EQ(m.indices[2], 2u);
    }
}

TEST_F(ConeWorld, TheFanFollowsTheWatchersHeadingInItsOwnSpace) {
    watcher->transform().setPosition({5, 0, 5});
    watcher->transform().setEulerAngles({0, 90, 0});
    frame();
    // Local space: the same fan as at the origin looking along +z.
    EXPECT_NEAR(degreesOf(mesh().positions[1] - Vec3{0, 0, cone->maskCutawayDst}), -45, 1e-3f);
    // World directions: the first ray leaves at 45 degrees, the last at 135.
    EXPECT_NEAR(cone->DirFromAngle(-45, false).x, std::sin(45 * 0.017453292f), 1e-5f);
    EXPECT_NEAR(cone->DirFromAngle(135, true).z, -std::sin(45 * 0.017453292f), 1e-5f);
}

TEST_F(ConeWorld, AWallEdgeIsFoundWithinTheBisectionPrecision) {
    // A wall in front of the right half: its left end is the edge; the ray that
    // grazes its back corner (0.5, 3.1) is where sight stops being blocked.
    wall({2.75f, 0, 3}, {4.5f, 1, 0.2f});
    const float edge = std::atan2(0.5f, 3.1f) * 57.29578f;
    frame();
    const Mesh& m = mesh();
    // 91 rays, and one edge with a point on either side.
    ASSERT_EQ(m.positions.size(), size_t(91 + 2 + 1));
    const float precision = (90.0f / 90) / std::pow(2.0f, 4);
    int nearEdge = 0;
    for (size_t i = 1; i < m.positions.size(); ++i) {
        const float a = degreesOf(m.positions[i] - Vec3{0, 0, cone->maskCutawayDst});
        if (std::fabs(a - edge) <= precision) ++nearEdge;
    }
    EXPECT_EQ(nearEdge, 2);
    // Beyond the edge the outline lies on the wall's face, short of the radius.
    const Vec3 onWall = m.positions[60] - Vec3{0, 0, cone->maskCutawayDst};
    EXPECT_NEAR(onWall.z, 2.9f, 1e-3f);

    // A bisection that never crosses to the far side adds only the near point.
    ViewCastInfo near = cone->ViewCast(9);
    ViewCastInfo far = cone->ViewCast(10);
    ASSERT_FALSE(near.hit);
    ASSERT_TRUE(far.hit);
    EdgeInfo found = cone->FindEdge(near, far);
    EXPECT_GT(found.pointA.magnitude(), 5.9f);  // the open side, at the radius
    EXPECT_NEAR(found.pointB.z, 3.1f, 0.05f);   // the wall's side face
}

TEST_F(ConeWorld, SeenOnlyStrictlyInsideTheOpeningAndInTheOpen) {
    struct Case {
        const char* what;
        Vec3 where;
        bool behindWall;
        bool seen;
    };
    const Case cases[] = {
        {"ahead", at(0, 4), false, true},
        {"just inside the edge", at(44.5f, 3), false, true},
        {"exactly on the edge", at(45, 3), false, false},
        {"outside the opening", at(-60, 3), false, false},
        {"behind a wall", at(0, 4), true, false},
        {"beyond the radius", at(0, 6.5f), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity* someone = target("Someone", c.where);
        Entity* block = c.behindWall ? wall({0, 0, 2}, {2, 1, 0.2f}) : nullptr;
        frame();
        EXPECT_EQ(cone->visibleTargets.size(), c.seen ? 1u : 0u);
        EXPECT_EQ(cone->isRegistered("Someone"), c.seen);
        EXPECT_EQ(cone->FindNearTarget(), c.seen ? someone : nullptr);
        world.destroy(someone);
        if (block) world.destroy(block);
        frame();
        cone->forgetAll();
    }
}

TEST_F(ConeWorld, ATargetIsRegisteredOnceAndTheNearestWinsTiesToTheEarlier) {
    target("Far", at(-10, 5));
    frame();
    target("Near", at(10, 3));
    target("Twin", at(-10, 3));
    frame();
    frame();
    EXPECT_EQ(cone->targetName, (Names{"Far", "Near", "Twin"}));
    ASSERT_NE(cone->FindNearTarget(), nullptr);
    EXPECT_EQ(cone->FindNearTarget()->name(), "Near");  // "Twin" is as near, but later
    // Two entities of one name count as one.
    target("Near", at(0, 2));
    frame();
    EXPECT_EQ(cone->targetName.size(), 3u);
    EXPECT_EQ(cone->targets.size(), 3u);
}

TEST_F(ConeWorld, ALeaverIsForgottenFiveSecondsLaterAndTheOneInViewStays) {
    Entity* leaver = target("Leaver", at(-20, 3));
    target("Stayer", at(20, 3));
    frame();
    ASSERT_EQ(cone->targetName, (Names{"Leaver", "Stayer"}));

    // The leaver crosses the edge of the radius (its ball still touches the
    // sphere), then walks far away; the stayer keeps being scanned meanwhile.
    leaver->transform().setPosition(at(-20, 6.2f));
    frame();
    const double left = Time::time;
    leaver->transform().setPosition({40, 0, 40});
    frame();
    run(4.8);
    EXPECT_EQ(cone->targetName, (Names{"Leaver", "Stayer"})) << "forgotten too early";
    run(left + 5.1 - Time::time);
    EXPECT_EQ(cone->targetName, (Names{"Stayer"}));
    EXPECT_TRUE(cone->isRegistered("Stayer"));
    EXPECT_FALSE(cone->isRegistered("Leaver"));
}

// The player's controller with its shipped animation, so its crouch is the real clip.
PlayerControllor* makePlayer(World& world) {
    Entity* e = world.createEntity("Player");
    e->setTag("Player");
    e->transform().setPosition({30, 0, 30});
    auto* ani = e->addComponent<AnimationController>();
    ani->setController(
        Resources::load<AnimationControllerAsset>("Characters/Anim/Player.controller"));
    return e->addComponent<PlayerControllor>();
}

TEST_F(ConeWorld, WhileThePlayerCrouchesNothingNewIsRegisteredButTheRegisteredStay) {
    PlayerControllor* player = makePlayer(world);
    target("First", at(0, 3));
    frame();
    ASSERT_TRUE(cone->isRegistered("First"));
    player->HideMyself(true);
    run(0.5);
    ASSERT_TRUE(player->HandleCrouch());

    target("Second", at(20, 3));
    run(0.5);
    EXPECT_EQ(cone->visibleTargets.size(), 2u);  // seen all the same
    EXPECT_EQ(cone->targetName, (Names{"First"}));

    player->HideMyself(false);
    run(0.5);
    EXPECT_EQ(cone->targetName, (Names{"First", "Second"}));
}

TEST_F(ConeWorld, TheFindSoundPlaysOnlyWhilePatrollingAndAtMostOnceIn6_6Seconds) {
    EnemyAI* enemy = watcher->addComponent<EnemyAI>();  // patrols: no level is running
    Entity* someone = target("Someone", {40, 0, 40});
    frame();
    // Not before 0.6 s of game time: the first sighting at 0.3 s is silent.
    run(0.3 - Time::time);
    someone->transform().setPosition(at(0, 3));
    frame();
    ASSERT_TRUE(cone->isRegistered("Someone"));
    EXPECT_EQ(count("Music/Sound/findPlayer"), 0);

    auto resight = [&] {
        cone->forgetAll();
        frame();
        frame();  // a sound is traced when it starts, a frame after the request
    };
    run(0.5);
    resight();
    EXPECT_EQ(count("Music/Sound/findPlayer"), 1);
    const double first = Time::time;
    run(first + 6.5 - Time::time);
    resight();
    EXPECT_EQ(count("Music/Sound/findPlayer"), 1);
    run(first + 6.7 - Time::time);
    resight();
    EXPECT_EQ(count("Music/Sound/findPlayer"), 2);

    // Not while the enemy does anything but patrol.
    run(7);
    enemy->SetTheState(E_AI_Type::FindPlayer);
    cone->forgetAll();
    cone->FindVisibleTargets();
    EXPECT_TRUE(cone->isRegistered("Someone"));
    EXPECT_EQ(count("Music/Sound/findPlayer"), 2);
}

TEST_F(ConeWorld, AConeWithNoRayStepIsReportedOnceAndDrawsNothing) {
    LogCapture log;
    cone->viewAngle = 0.4f;  // 0.4 x 1 rounds to 0
    frame();
    frame();
    EXPECT_EQ(mesh().positions.size(), 0u);
    EXPECT_EQ(log.count("gives no ray step"), 1);
}

// Scene files with a cone of no ray step are refused with the file and line of
// the component, whether the cone is written out or changed through a template.
TEST(ConeData, ALevelWithAConeOfNoRayStepIsRefusedWithFileAndLine) {
    const auto dir = std::filesystem::temp_directory_path() / "tiptoe-cone-data";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "resources");
    std::ofstream(dir / "resources" / "Watcher.yaml") << "name: Watcher\n"
                                                         "components:\n"
                                                         "  - type: FieldOfView\n"
                                                         "    viewAngle: 90\n"
                                                         "    meshResolution: 1\n";
    std::ofstream(dir / "scenes" / "Listed.yaml") << "entities:\n"
                                                     "  - name: Watcher\n"
                                                     "    components:\n"
                                                     "      - type: FieldOfView\n"
                                                     "        viewAngle: 90\n"
                                                     "        meshResolution: 0.005\n";
    std::ofstream(dir / "scenes" / "Overridden.yaml") << "entities:\n"
                                                         "  - template: Watcher\n"
                                                         "    overrides:\n"
                                                         "      FieldOfView: {viewAngle: 0.2}\n";
    std::ofstream(dir / "scenes" / "Fine.yaml") << "entities:\n"
                                                   "  - template: Watcher\n"
                                                   "    overrides:\n"
                                                   "      FieldOfView: {viewAngle: 1.5}\n";
    Resources::setAssetsRoot(dir.string());
    ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml");
    World world;
    SceneLoader::install(world);
    std::string error;
    EXPECT_FALSE(world.loadSceneNow("Listed", &error));
    EXPECT_NE(error.find("Listed.yaml:4"), std::string::npos) << error;
    EXPECT_NE(error.find("no ray step"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(world.loadSceneNow("Overridden", &error));
    EXPECT_NE(error.find("Overridden.yaml:4"), std::string::npos) << error;
    error.clear();
    EXPECT_TRUE(world.loadSceneNow("Fine", &error)) << error;
}

}  // namespace
