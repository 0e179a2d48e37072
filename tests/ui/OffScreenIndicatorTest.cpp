// Off-screen indicators: which marker each target gets, where, and that the two
// pools never hand one marker to two targets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/SceneWorld.h"
#include "ui/ArrowObjectPool.h"
#include "ui/BoxObjectPool.h"
#include "ui/OffScreenIndicator.h"
#include "ui/OffScreenIndicatorCore.h"
#include "ui/Target.h"

using namespace engine;

namespace {

class OffScreenIndicatorTest : public SceneWorld {
  protected:
    void SetUp() override {
        Screen::width = 540;
        Screen::height = 960;
        useAssets("ui");
        load("Indicators");
    }
    Target* target(const std::string& name) { return world.find(name)->getComponent<Target>(); }
    // Starts the manager; its first late update only finds the camera.
    OffScreenIndicator* start() {
        world.find("Canvas/Indicators")->setActive(true);
        world.step(1 / 60.0f);
        world.step(1 / 60.0f);
        return world.find("Canvas/Indicators")->getComponent<OffScreenIndicator>();
    }
    static std::string text(Indicator* m) { return m->distanceText->text; }
};

}  // namespace

TEST_F(OffScreenIndicatorTest, TargetsEnabledBeforeTheManagerGetTheirMarkers) {
    OffScreenIndicator* mgr = start();
    ASSERT_EQ(mgr->targets.size(), 3u);

    Indicator* box = target("Ahead")->indicator.get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Type(), IndicatorType::BOX);
    EXPECT_TRUE(box->Active());
    Vec3 p = box->transform().position();
    EXPECT_NEAR(p.x, 270, 0.5f);  // over the target, in the middle of the screen
    EXPECT_NEAR(p.y, 480, 0.5f);
    EXPECT_EQ(box->indicatorImage->colour, (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(text(box), "5 m");

    Indicator* arrow = target("Right")->indicator.get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Type(), IndicatorType::ARROW);
    EXPECT_TRUE(arrow->Active());
    EXPECT_NEAR(arrow->transform().position().x, 270 + 270 * 0.9f, 0.5f);  // the right edge
    EXPECT_EQ(arrow->indicatorImage->colour, (Rgba{0, 0, 1, 1}));

    // Behind and above the camera: its raw projection falls below the centre and is
    // mirrored, so the arrow sits on the top edge.
    Indicator* behind = target("Behind")->indicator.get();
    ASSERT_NE(behind, nullptr);
    EXPECT_NEAR(behind->transform().position().x, 270, 0.5f);
    EXPECT_NEAR(behind->transform().position().y, 480 + 480 * 0.9f, 0.5f);
    // The arrow pictures point along +x; turned, they point at their targets.
    Vec3 up = behind->transform().rotation() * Vec3{1, 0, 0};
    EXPECT_GT(up.y, 0.99f);
    Vec3 right = arrow->transform().rotation() * Vec3{1, 0, 0};
    EXPECT_GT(right.x, 0.9f);
}

TEST_F(OffScreenIndicatorTest, AMarkerOutOfRangeStaysItsTargetsAndIsNeverShared) {
    OffScreenIndicator* mgr = start();
    mgr->disMaxVal = 10;  // Right (about 20.6 m) is out of range, Behind (8.2 m) in range
    world.step(1 / 60.0f);
    Indicator* farMarker = target("Right")->indicator.get();
    Indicator* nearMarker = target("Behind")->indicator.get();
    ASSERT_NE(farMarker, nullptr);
    ASSERT_NE(nearMarker, nullptr);
    EXPECT_FALSE(farMarker->Active());
    EXPECT_TRUE(nearMarker->Active());

    // A third off-screen target finds both arrows in use, shown or not.
    Entity* left = world.createEntity("Left");
    left->transform().setPosition({-6, 0, 1});
    left->addComponent<Target>();
    world.step(1 / 60.0f);
    EXPECT_EQ(left->getComponent<Target>()->indicator.get(), nullptr);
    EXPECT_NE(farMarker, nearMarker);
    EXPECT_EQ(target("Right")->indicator.get(), farMarker);

    // Back in range: the same marker is switched on again.
    mgr->disMaxVal = 30;
    world.step(1 / 60.0f);
    EXPECT_EQ(target("Right")->indicator.get(), farMarker);
    EXPECT_TRUE(farMarker->Active());

    // A disabled target gives its marker back, and the waiting one gets it.
    target("Right")->setEnabled(false);
    EXPECT_FALSE(farMarker->Active());
    EXPECT_FALSE(farMarker->inUse());
    world.step(1 / 60.0f);
    EXPECT_EQ(left->getComponent<Target>()->indicator.get(), farMarker);
    EXPECT_EQ(mgr->targets.size(), 3u);
}

TEST_F(OffScreenIndicatorTest, ATargetSwappingKindGivesBackItsOldMarker) {
    start();
    Target* t = target("Ahead");
    Indicator* box = t->indicator.get();
    ArrowObjectPool::current->willGrow = true;  // both arrows are taken
    t->transform().setPosition({0, 0, -3});      // now behind the camera
    world.step(1 / 60.0f);
    ASSERT_NE(t->indicator.get(), nullptr);
    EXPECT_EQ(t->indicator->Type(), IndicatorType::ARROW);
    EXPECT_FALSE(box->Active());
    EXPECT_FALSE(box->inUse());
    EXPECT_EQ(ArrowObjectPool::current->pooledObjects.size(), 3u);
}

TEST_F(OffScreenIndicatorTest, DistanceTextRoundsDownAndCanBeOff) {
    start();
    Indicator* box = target("Ahead")->indicator.get();
    ASSERT_NE(box, nullptr);
    struct Case {
        float value;
        const char* text;
    } cases[] = {{3.99f, "3 m"}, {10.7f, "10 m"}, {0, "0 m"}, {-1, ""}, {-3.4e38f, ""}};
    for (const Case& c : cases) {
        box->SetDistanceText(c.value);
        EXPECT_EQ(text(box), c.text) << c.value;
    }
    target("Ahead")->needDistanceText = false;
    world.step(1 / 60.0f);
    EXPECT_EQ(text(box), "");
}

TEST(OffScreenIndicatorCoreTest, ArrowsSitOnTheEdgeTowardsTheTarget) {
    Screen::width = 540;
    Screen::height = 960;
    const Vec3 centre{270, 480, 0}, bounds{243, 432, 0};
    struct Case {
        const char* what;
        Vec3 screen;
        float x, y;  // where the arrow lands
    } cases[] = {
        {"left of centre", {100, 480, 5}, 270 - 243, 480},
        {"right of centre", {500, 480, 5}, 270 + 243, 480},
        {"straight up (x = 0)", {270, 2000, 5}, 270, 480 + 432},
        {"straight down (x = 0)", {270, -900, 5}, 270, 480 - 432},
        {"up and to the right, on the top edge", {370, 1880, 5}, 270 + 100 * 432 / 1400.0f, 912},
        {"behind and above the centre: mirrored to the bottom", {270, 1000, -5}, 270, 48},
        {"behind and right: mirrored to the left", {900, 480, -5}, 27, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 p = c.screen;
        float angle = 0;
        OffScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(p, angle, centre, bounds);
        EXPECT_NEAR(p.x, c.x, 0.5f);
        EXPECT_NEAR(p.y, c.y, 0.5f);
        EXPECT_EQ(p.z, 0);
    }
    // On the border counts as off screen.
    EXPECT_FALSE(OffScreenIndicatorCore::IsTargetVisible({0, 100, 1}));
    EXPECT_FALSE(OffScreenIndicatorCore::IsTargetVisible({540, 100, 1}));
    EXPECT_FALSE(OffScreenIndicatorCore::IsTargetVisible({10, 100, 0}));
    EXPECT_TRUE(OffScreenIndicatorCore::IsTargetVisible({1, 1, 0.1f}));
}

// An arrow that would cover a kept-out element moves in along its ray until its
// footprint clears every one it can: it still points at its target.
TEST(OffScreenIndicatorCoreTest, ArrowsMoveInAlongTheirRayUntilClearOfKeptOutElements) {
    const Vec3 centre{270, 480, 0};
    const Rect footprint{-20, -30, 40, 50};  // 20 each side, 30 below, 20 above
    const Rect strip{0, 860, 540, 100};      // along the top
    const Rect map{400, 700, 130, 130};      // top right
    const Rect ring{170, 380, 200, 200};     // round the centre itself
    struct Case {
        const char* what;
        Vec3 edge;
        std::vector<Rect> keepOut;
        float y;  // where it lands, on the same ray
    } cases[] = {
        {"nothing kept out", {270, 912, 0}, {}, 912},
        {"clear of the box already", {27, 480, 0}, {strip, map}, 480},
        {"straight up, under the strip", {270, 912, 0}, {strip}, 860 - 20},
        // Under the strip it would cover the map, so on to the map's left.
        {"up and right: under the strip, then left of the map", {470, 912, 0}, {strip, map},
         480 + 432 * (380 - 270) / 200.0f},
        {"a box round the centre is left out", {270, 912, 0}, {ring, strip}, 860 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 p = OffScreenIndicatorCore::KeepClear(c.edge, centre, footprint, c.keepOut);
        EXPECT_NEAR(p.y, c.y, 1.0f);
        // On the ray from the centre through the edge point.
        const Vec3 d = c.edge - centre, q = p - centre;
        EXPECT_NEAR(d.x * q.y - d.y * q.x, 0, 1e-2f * d.magnitude() * q.magnitude() + 1e-3f);
        EXPECT_GE(d.x * q.x + d.y * q.y, 0);
        for (const Rect& k : c.keepOut) {
            if (k == ring) continue;
            const Rect at{p.x + footprint.x, p.y + footprint.y, footprint.width, footprint.height};
            EXPECT_EQ(Rect::intersect(at, k).width * Rect::intersect(at, k).height, 0);
        }
    }
}

// Two targets off screen in almost the same direction: the second arrow does not
// hide the first (it moves across beside it), and the first keeps its place.
TEST_F(OffScreenIndicatorTest, ArrowsOfTargetsInOneDirectionDoNotCoverEachOther) {
    OffScreenIndicator* mgr = start();
    mgr->screenBounds = {200, 400, 0};
    ArrowObjectPool::current->willGrow = true;
    Entity* second = world.createEntity("RightToo");
    second->transform().setPosition({20, 1, 5});
    second->addComponent<Target>();
    for (const char* name : {"Right", "RightToo"}) target(name)->needDistanceText = false;
    world.step(1 / 60.0f);

    Indicator* first = target("Right")->indicator.get();
    Indicator* next = target("RightToo")->indicator.get();
    ASSERT_TRUE(first && next);
    EXPECT_TRUE(first->Active() && next->Active());
    EXPECT_NEAR(first->transform().position().x, 270 + 200, 0.5f);
    EXPECT_NEAR(first->transform().position().y, 480, 0.5f);
    const Rect a = ui::RectTransform::of(first->entity())->screenRect();
    const Rect b = ui::RectTransform::of(next->entity())->screenRect();
    const Rect overlap = Rect::intersect(a, b);
    EXPECT_EQ(overlap.width * overlap.height, 0) << "at " << b.x << ", " << b.y;
    EXPECT_GT(b.xMin(), 270) << "still on the right, where its target is";
    EXPECT_LE(b.xMax(), 540);
}

// Places along the arrows' rectangle, for an arrow that makes way: round the
// corners either way, and all the way round back to the start.
TEST(OffScreenIndicatorCoreTest, AlongEdgeWalksTheBorderRoundTheCorners) {
    const Vec3 centre{270, 480, 0}, bounds{200, 400, 0};
    struct Case {
        const char* what;
        Vec3 from;
        float by, x, y;
    } cases[] = {
        {"up the right edge", {470, 480, 0}, 100, 470, 580},
        {"round the top right corner", {470, 830, 0}, 100, 420, 880},
        {"back down past the corner", {420, 880, 0}, -100, 470, 830},
        {"along the bottom, leftwards", {270, 80, 0}, -50, 220, 80},
        {"all the way round", {100, 880, 0}, 4 * (200 + 400), 100, 880},
        {"a point inside lands on the nearest side first", {300, 480, 0}, 0, 470, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 p = OffScreenIndicatorCore::AlongEdge(c.from, c.by, centre, bounds);
        EXPECT_NEAR(p.x, c.x, 0.01f);
        EXPECT_NEAR(p.y, c.y, 0.01f);
    }
}
