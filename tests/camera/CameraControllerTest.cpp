// The follow camera: the per-frame follow, the puzzle hand-offs, the ending view
// and the shake; and the camera-position key of the rig.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/CamPosChange.h"
#include "camera/CameraController.h"
#include "engine/tween/TweenSystem.h"
#include "engine/data/Resources.h"
#include "engine/services/Services.h"
#include "engine/core/World.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

// The tolerance bounds the straight-line distance, so small errors on all three axes count
// together against one limit.
bool near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    return Vec3::distance(a, b) <= tolerance;
}

// Euler angles of two rotations compared as rotations, so 360 and 0 agree.
float degreesBetween(Vec3 eulerA, Vec3 eulerB) {
    return Quat::angle(Quat::euler(eulerA), Quat::euler(eulerB));
}

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fields first, then Awake, as a scene load does.
        world.beginBatch();
        cameraEntity = world.createEntity("Main Camera");
        cam = cameraEntity->addComponent<CameraController>();
        // Has to be set before awakeTree runs: the first test expects saveFllowOBJ to have been
        // filled from this target.
        cam->fllowObject = target;
        cam->Offset = kOffset;
        cam->EndPos = {0, 12, -3};
        cam->EndAngles = {60, 0, 0};
        world.endBatch();
        world.awakeTree(*cameraEntity);
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    Vec3 cameraAt() const { return cameraEntity->transform().position(); }

    static constexpr Vec3 kOffset{0, 5, -5};
    World world;
    // Made by a member initializer that uses world, so world must stay declared above it. The
    // player therefore exists before SetUp hands it to the camera.
    Entity* target = world.createEntity("Player");
    Entity* cameraEntity = nullptr;
    CameraController* cam = nullptr;
};

}  // namespace

// The fixture sets neither Angles nor speedTime, so 23 degrees and 8 are the component's own
// values; the follow tests below count on both.
TEST_F(CameraTest, CreationRemembersTheTargetToReturnTo) {
    EXPECT_EQ(CameraController::Instance.get(), cam);
    EXPECT_EQ(cam->saveFllowOBJ.get(), target);
    EXPECT_EQ(cam->Angles, (Vec3{23, 0, 0}));
    EXPECT_FLOAT_EQ(cam->speedTime, 8);
}

TEST_F(CameraTest, EachFrameClosesFrameTimeTimesSpeedOfTheGapAndSnapsAtAnEighthOfASecond) {
    // The fraction is dt times the speed of 8, held at 1: 0.125 s gives exactly 1, and 0.2 s would
    // give 1.6, which must not overshoot the goal.
    struct Case {
        float dt;
        float fraction;
    };
    target->transform().setPosition({10, 0, 0});
    const Vec3 goal = Vec3{10, 0, 0} + kOffset;
    // At 60 fps a frame closes 8 / 60 = 13.3 % of the gap.
    for (Case c : {Case{1.0f / 60, 0.13333f}, Case{0.125f, 1}, Case{0.2f, 1}}) {
        // Starting from the origin makes the expected place simply goal * fraction. The goal is
        // (10, 5, -5), so one frame at 60 fps ends near (1.33, 0.67, -0.67).
        cameraEntity->transform().setPosition(Vec3::zero());
        frames(1, c.dt);
        EXPECT_TRUE(near(cameraAt(), goal * c.fraction)) << "dt " << c.dt;
        // The tilt is expected in full after a single frame, even in the case where the position
        // has covered only 13 % of its way.
        EXPECT_LT(degreesBetween(cameraEntity->transform().localEulerAngles(), {23, 0, 0}), 0.01f);
    }
}

TEST_F(CameraTest, WithoutATargetTheCameraStaysPut) {
    cam->fllowObject = nullptr;
    cameraEntity->transform().setPosition({1, 2, 3});
    frames(10, 0.1f);
    EXPECT_EQ(cameraAt(), (Vec3{1, 2, 3}));
}

TEST_F(CameraTest, PuzzleGlideStopsFollowingAndReachesTheFramingPoint) {
    Entity* framing = world.createEntity("Framing");
    framing->transform().setPosition({3, 8, 1});
    framing->transform().setLocalEulerAngles({45, 30, 0});
    cam->UpDatePos(framing, 0.5f);
    EXPECT_FALSE(cam->fllowObject);
    // Six frames make 0.6 s, a frame more than the 0.5 s glide, so float rounding in the summed
    // time cannot leave it unfinished.
    frames(6, 0.1f);
    EXPECT_TRUE(near(cameraAt(), {3, 8, 1}));
    EXPECT_LT(degreesBetween(cameraEntity->transform().localEulerAngles(), {45, 30, 0}), 0.05f);
}

// A glide asked for while another is under way replaces it: the camera ends at
// the later framing point, and only one glide's tweens are alive.
TEST_F(CameraTest, ANewGlideReplacesTheOneUnderWay) {
    Entity* first = world.createEntity("First");
    first->transform().setPosition({-6, 8, 0});
    Entity* second = world.createEntity("Second");
    second->transform().setPosition({6, 4, 2});
    cam->UpDatePos(first, 5);
    frames(5, 0.1f);
    // Taken 0.5 s into a 5 s glide. Comparing with this count later avoids fixing how many tweens
    // one glide is made of.
    const int one = world.system<TweenSystem>()->activeCount();
    cam->UpDatePos(second, 1);
    // The repeated call checks that a glide to the same point also replaces the running one
    // instead of adding its tweens to it.
    cam->UpDatePos(second, 1);
    EXPECT_EQ(world.system<TweenSystem>()->activeCount(), one);
    frames(12, 0.1f);
    EXPECT_TRUE(near(cameraAt(), {6, 4, 2}));
    frames(45, 0.1f);  // the first glide's end would have pulled it back
    EXPECT_TRUE(near(cameraAt(), {6, 4, 2}));
}

TEST_F(CameraTest, ReturnAimsAtWhereTheTargetWasWhenAskedThenFollowsAgain) {
    cam->fllowObject = nullptr;  // handed to a puzzle
    target->transform().setPosition({2, 0, 0});
    cam->UpDateFllowObject();
    target->transform().setPosition({6, 0, 0});  // the target moves on at once

    frames(29, 1.0f / 60);  // just short of the 0.5 s glide
    EXPECT_FALSE(cam->fllowObject);
    EXPECT_GT(cameraAt().x, 1.9f);
    // The upper bound shows that the glide aims at x = 2, where the target stood when asked.
    // Aiming at the moved target would carry the camera on towards 6.
    EXPECT_LE(cameraAt().x, 2.0f + 1e-4f);
    EXPECT_NEAR(cameraAt().y, kOffset.y, 0.05f);

    // 31 frames in all make 0.517 s, just past the glide, and the target is handed back.
    frames(2, 1.0f / 60);
    EXPECT_EQ(cam->fllowObject.get(), target);
    // Each frame leaves 1 - 8 / 60 = 0.867 of the gap, so after 120 frames the 4 m still to go
    // have shrunk far below the tolerance.
    frames(120, 1.0f / 60);
    EXPECT_TRUE(near(cameraAt(), Vec3{6, 0, 0} + kOffset, 1e-3f));
}

TEST_F(CameraTest, EndingViewIsTakenForGoodAndHidesTheExitArrow) {
    Entity* keeper = world.createEntity("Level");
    keeper->setActive(false);
    auto* gm = keeper->addComponent<GameManager>();
    Entity* arrow = world.createEntity("Arrow");
    gm->endPosArrow = arrow;
    GameManager::Instance = gm;

    Entity* framing = world.createEntity("Framing");
    framing->transform().setPosition({20, 3, 20});
    cam->UpDatePos(framing, 5);  // a puzzle glide under way
    frames(1, 0.1f);
    cam->EndFllowUpdate();
    EXPECT_TRUE(cam->_endGame);
    EXPECT_EQ(cam->Angles, cam->EndAngles);
    EXPECT_FALSE(arrow->activeSelf());

    frames(7, 0.1f);  // 0.6 s: seven frames, as 6 * 0.1f falls short of 0.6f
    EXPECT_TRUE(near(cameraAt(), cam->EndPos));
    EXPECT_LT(degreesBetween(cameraEntity->transform().localEulerAngles(), cam->EndAngles), 0.05f);
    EXPECT_EQ(cam->fllowObject.get(), target);  // MyCallback ran; the follow stays off

    // fllowObject is set again by now, so a follow that was still running would drag the camera
    // after this move. Six seconds also outlast the 5 s puzzle glide started before the ending.
    target->transform().setPosition({-4, 0, 9});
    frames(60, 0.1f);  // long after the glide would have ended
    EXPECT_TRUE(near(cameraAt(), cam->EndPos));
}

TEST_F(CameraTest, FieldOfViewWidensOnlyAfterTheTurnAndEndsAtOnePointTwoSeconds) {
    auto* lens = cameraEntity->addComponent<Camera>();
    lens->fieldOfView = 60;
    cam->EndFllowUpdate();
    // 36 frames make 0.6 s, 71 make 1.183 s and 73 make 1.217 s. The checks so bracket a widening
    // from 60 to 80 degrees that runs between 0.6 s and 1.2 s.
    frames(36, 1.0f / 60);  // the 0.6 s turn is just ending
    EXPECT_FLOAT_EQ(lens->fieldOfView, 60);
    frames(35, 1.0f / 60);  // 1.18 s
    EXPECT_GT(lens->fieldOfView, 79);
    EXPECT_LT(lens->fieldOfView, 80);
    frames(2, 1.0f / 60);  // 1.22 s
    EXPECT_FLOAT_EQ(lens->fieldOfView, 80);
}

TEST_F(CameraTest, ShakeStaysWithinItsStrengthAndReturnsHome) {
    // With a target set, the follow would move the camera too and the distance from home would no
    // longer measure the shake alone.
    cam->fllowObject = nullptr;
    const Vec3 home{1, 4, -2};
    cameraEntity->transform().setPosition(home);
    cam->CameraShake();
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        frames(1, 0.02f);
        const Vec3 d = cameraAt() - home;
        // The strength of 0.01 limits each axis by itself, so the largest component is checked;
        // the length of the offset may reach about 0.017.
        EXPECT_LE(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}), 0.01f + 1e-6f);
        moved = moved || d.sqrMagnitude() > 0;
    }
    EXPECT_TRUE(moved);
    // Six frames make 0.12 s in all, by which time the shake must be over and the camera back on
    // its starting point.
    frames(2, 0.02f);
    EXPECT_EQ(cameraAt(), home);
}

TEST(CamPosChangeTest, KeyAStepsTheRigPositionOnlyWithDeveloperKeys) {
    useFixtureAssets("camera");
    World world;
    Entity* rig = world.createEntity("Rig");
    auto* animation = rig->addComponent<AnimationController>();
    std::string error;
    auto asset = Resources::load<AnimationControllerAsset>("Anim/CameraRig.controller", &error);
    ASSERT_TRUE(asset) << error;
    animation->setController(asset);
    auto* change = rig->addComponent<CamPosChange>();
    // Press and release each get a step of their own, so that every call is seen as a new key
    // press and not as a key still held.
    auto press = [&] {
        world.input().queueKey(KeyCode::A, true);
        world.step(0.02f);
        world.input().queueKey(KeyCode::A, false);
        world.step(0.02f);
    };

    Services::debugKeys = false;
    press();
    EXPECT_EQ(change->idNum, 0);
    Services::debugKeys = true;
    // There are four positions, 0 to 3, so the fourth press wraps to 0. The earlier press without
    // developer keys must not have counted, or the first value here would be 2.
    for (int expected : {1, 2, 3, 0, 1}) {
        press();
        EXPECT_EQ(change->idNum, expected);
        EXPECT_EQ(animation->getInteger("CamPosId"), expected);
    }
}
