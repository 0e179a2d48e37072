/*
 * Drives tweens by stepping a world and checks what they write to transforms and plain objects. A
 * tween is made for a target, takes its start value when first advanced, and then writes a new
 * value on each step until it completes, is killed or loses its target. Handles report which of
 * these states it has reached. The ease curves are also checked by themselves, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Ease.h"
#include "engine/services/Log.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
  protected:
    World world;
    // The members initialise in this order: the box needs the world, and the reference below needs
    // the box.
    Entity* box = world.createEntity("box");
    Transform& t = box->transform();

    // The small margin keeps rounding in the subtraction from adding a step. A time that is no
    // multiple of dt is rounded up: 0.3 s at the default dt takes two steps.
    void run(float seconds, float dt = 0.25f) {
        for (float left = seconds; left > 1e-4f; left -= dt) world.step(dt);
    }
    float x() const { return t.localPosition().x; }
};

// A plain object with one value, standing in for a material or a camera.
struct Holder : Object {
    float value = 1;
};

TEST_F(TweenTest, StartValueIsReadAtFirstAdvanceNotAtCreation) {
    Tweens::localMoveX(t, 10, 1).setEase(Ease::Linear);
    // Moved after the tween was made, so halfway is 6 + (10 - 6) / 2 = 8. A start read at creation
    // would give 5.
    t.setLocalPosition({6, 0, 0});
    run(0.5f);
    EXPECT_FLOAT_EQ(x(), 8);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadratic) {
    auto h = Tweens::localMove(t, {4, 0, -4}, 1);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(), 3);  // 4 * (1 - 0.5^2)
    EXPECT_FLOAT_EQ(t.localPosition().z, -3);
    EXPECT_TRUE(h.isActive());
}

TEST_F(TweenTest, LoopsRestartAndYoyoWithCountAndOneCompletion) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> expected;  // x after each 0.25 s step; the move is 0 -> 1 linear
    };
    // A restarting loop shows the new play's start where two plays meet, hence 0 and not 1 at the
    // fourth step. Only the last play rests on its end. Each list runs one step past the end, to
    // show that the value stays and completion is not reported again.
    const std::vector<Case> cases{
        {LoopType::Restart, 2, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
        {LoopType::Yoyo, 2, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0}},
        {LoopType::Yoyo, 3, {0.5f, 1, 0.5f, 0, 0.5f, 1, 1}},
    };
    for (const Case& c : cases) {
        World w;
        Transform& tr = w.createEntity("mover")->transform();
        int completions = 0;
        // The three-play case uses half-second plays, so each takes two steps: 0.5 and 1, then 0.5
        // and 0, then 0.5 and 1.
        auto h = Tweens::localMoveX(tr, 1, c.type == LoopType::Yoyo && c.loops == 3 ? 0.5f : 1)
                     .setEase(Ease::Linear)
                     .setLoops(c.loops, c.type)
                     .onComplete([&] { ++completions; });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            w.step(0.25f);
            EXPECT_NEAR(tr.localPosition().x, c.expected[i], 1e-5f)
                << "loops " << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart")
                << ", step " << i;
        }
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(h.isComplete());
        EXPECT_FALSE(h.isActive());
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    bool completed = false;
    auto h = Tweens::localMoveX(t, 1, 0.5f).setLoops(-1, LoopType::Yoyo).onComplete([&] {
        completed = true;
    });
    run(20);
    EXPECT_TRUE(h.isActive());
    EXPECT_FALSE(completed);
    EXPECT_NEAR(x(), 0, 1e-5f);  // 40 plays: back at the start
}

TEST_F(TweenTest, KillEndsEveryTweenOfItsTargetOnly) {
    Entity* other = world.createEntity("other");
    Holder holder;
    int completions = 0;
    auto move = Tweens::localMoveX(t, 10, 1).onComplete([&] { ++completions; });
    auto scale = Tweens::scale(t, 3, 1).onComplete([&] { ++completions; });
    // This tween belongs to the holder, not to the box, so killing the box's tweens counts two and
    // leaves it running.
    auto fade = Tweens::fade(
        &holder, [&] { return holder.value; }, [&](float a) { holder.value = a; }, 0, 1);
    auto otherMove = Tweens::localMoveX(other->transform(), 10, 1);
    world.step(0.25f);

    EXPECT_EQ(Tweens::kill(box), 2);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(scale.isActive());
    // Killing without completing leaves the value where the last step put it.
    float frozen = x();
    world.step(0.25f);
    EXPECT_EQ(x(), frozen);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(otherMove.isActive());
    EXPECT_GT(other->transform().localPosition().x, 0);

    // The transform stands for its entity; completing jumps to the end and calls back.
    auto again = Tweens::localMoveX(t, -5, 1).onComplete([&] { ++completions; });
    // This tween has not been advanced yet, and completing it must still write the end value.
    EXPECT_EQ(Tweens::kill(t, true), 1);
    EXPECT_FLOAT_EQ(x(), -5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(again.isComplete());

    EXPECT_EQ(Tweens::kill(&holder, true), 1);
    EXPECT_FLOAT_EQ(holder.value, 0);
    // Only the other entity's move is left, half a second into its one second.
    EXPECT_EQ(world.system<TweenSystem>()->activeCount(), 1);
}

TEST_F(TweenTest, RunsWhileTheEntityIsInactive) {
    box->setActive(false);
    auto h = Tweens::localMoveX(t, 2, 1).setEase(Ease::Linear);
    run(0.5f);
    EXPECT_FLOAT_EQ(x(), 1);
    run(0.5f);
    EXPECT_TRUE(h.isComplete());
}

TEST_F(TweenTest, DroppedWithoutCallbackWhenTheTargetIsDestroyed) {
    Entity* child = world.createEntity("child", &t);
    bool called = false;
    auto own = Tweens::localMoveX(t, 2, 1).onComplete([&] { called = true; });
    // Its target is the child, which goes with its parent when the box is destroyed.
    auto childs = Tweens::scale(child->transform(), 2, 1).onComplete([&] { called = true; });
    // Both tweens have started by now, so the drop is tested on tweens already writing to their
    // transforms.
    world.step(0.25f);
    world.destroy(box);
    world.step(0.25f);  // destruction happens at the end of this frame
    EXPECT_FALSE(own.isActive());
    EXPECT_FALSE(childs.isActive());
    run(2);  // would touch freed transforms if the tweens were still advanced
    EXPECT_FALSE(called);
    EXPECT_FALSE(own.isComplete());
    EXPECT_EQ(world.system<TweenSystem>()->activeCount(), 0);
}

TEST_F(TweenTest, TweenStartedInACallbackAdvancesFromTheNextPass) {
    TweenHandle second;
    Tweens::localMoveX(t, 1, 0.5f).setEase(Ease::Linear).onComplete([&] {
        second = Tweens::localMoveY(t, 1, 0.5f).setEase(Ease::Linear);
    });
    // The second step completes the first tween, and its callback creates the second one during
    // that same pass. The new tween must wait, so it is active but not started, and y is still 0.
    run(0.5f);
    ASSERT_TRUE(second.isActive());
    EXPECT_FALSE(second.tween()->started());
    EXPECT_EQ(t.localPosition().y, 0);
    world.step(0.25f);
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.5f);
}

TEST_F(TweenTest, RotateFastTakesTheShortWayLiteralTakesThePlainDifference) {
    struct Case {
        float fromY, toY;
        RotateMode mode;
        float midY;
    };
    // Fast wraps the difference into half a turn: 350 to 10 is +20, with its middle at 360, which
    // is 0. Literal takes -340, with its middle at 180. A full turn from 0 to 360 is therefore no
    // movement at all in Fast. From 10 to -90 is -100, already the short way, with its middle at
    // -40.
    const Case cases[]{
        {350, 10, RotateMode::Fast, 0},     {350, 10, RotateMode::Literal, 180},
        {0, 360, RotateMode::Literal, 180}, {0, 360, RotateMode::Fast, 0},
        {10, -90, RotateMode::Fast, -40},   {90, 0, RotateMode::Literal, 45},
    };
    for (const Case& c : cases) {
        t.setLocalEulerAngles({0, c.fromY, 0});
        Tweens::localRotate(t, {0, c.toY, 0}, 1, c.mode).setEase(Ease::Linear);
        run(0.5f);
        // Compares rotations instead of Euler angles, because one rotation has many angle triples:
        // 350 and -10 degrees are the same.
        EXPECT_LT(Quat::angle(t.localRotation(), Quat::euler(0, c.midY, 0)), 0.01f)
            << c.fromY << " -> " << c.toY << (c.mode == RotateMode::Fast ? " fast" : " literal");
        run(0.5f);
        EXPECT_LT(Quat::angle(t.localRotation(), Quat::euler(0, c.toY, 0)), 0.01f);
    }
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsToStart) {
    struct Case {
        Vec3 start;
        bool snapping;
    };
    // No strength on z, so that axis must not move at all, not even by rounding.
    const Vec3 strength{0.5f, 2, 0};
    // The start lies on whole units, so a snapped shake can also return to it exactly.
    for (const Case& c : {Case{{1, 2, 3}, false}, Case{{1, 2, 3}, true}}) {
        // A fixed seed gives the same shake on each run.
        Random::seed(7);
        t.setLocalPosition(c.start);
        auto h = Tweens::shakePosition(t, 1, strength, 20, 90, c.snapping);
        float furthest = 0;
        for (int i = 0; i < 60; ++i) {
            world.step(1.0f / 60);
            Vec3 p = t.localPosition();
            Vec3 off = p - c.start;
            float slack = c.snapping ? 0.5f : 1e-5f;  // rounding may add up to half a unit
            EXPECT_LE(std::fabs(off.x), strength.x + slack);
            EXPECT_LE(std::fabs(off.y), strength.y + slack);
            EXPECT_EQ(off.z, 0);
            if (c.snapping) {
                EXPECT_EQ(p, (Vec3{std::round(p.x), std::round(p.y), p.z}));
            }
            furthest = std::max(furthest, off.magnitude());
        }
        // Without this, a shake that never moved would pass all the bounds above.
        EXPECT_GT(furthest, 0.5f);
        // Sixty float steps of 1/60 may add up to slightly less than a second, so one more makes
        // sure of the end.
        world.step(1.0f / 60);
        EXPECT_TRUE(h.isComplete());
        EXPECT_EQ(t.localPosition(), c.start);
    }
}

TEST(EaseTest, EveryCurveHasANameAndRunsFromZeroToOne) {
    for (Ease e : allEases()) {
        std::string_view name = easeName(e);
        EXPECT_EQ(easeFromName(name), e) << name;
        // Both ends are compared exactly, so a curve whose formula only comes close to 0 or 1
        // fails here.
        EXPECT_EQ(evaluateEase(e, 0), 0) << name;
        EXPECT_EQ(evaluateEase(e, 1), 1) << name;
        // In-out curves pass through the middle.
        if (name.starts_with("InOut")) {
            EXPECT_NEAR(evaluateEase(e, 0.5f), 0.5f, 1e-5f) << name;
        }
    }
    // Names are matched without regard to case.
    EXPECT_EQ(easeFromName("outback"), Ease::OutBack);
    EXPECT_FALSE(easeFromName("Wobbly").has_value());
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1);
    // The second arc of the bounce: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 0.5f), 0.765625f, 1e-5f);
}

TEST_F(TweenTest, BadInputIsReportedNotFatal) {
    LogCapture cap;
    Holder holder;
    // An empty getter yields an empty handle and a log line, not a call through an empty function.
    auto none = Tweens::to(
        &holder, std::function<float()>{}, [](float) {}, 2, 1);
    EXPECT_FALSE(none);
    EXPECT_TRUE(cap.contains("without a getter and a setter"));

    // Two faults at once: a negative duration finishes on the first step at the end value, and an
    // unknown ease name is logged but leaves the tween usable.
    auto h = Tweens::to(
                 &holder, [&] { return holder.value; }, [&](float v) { holder.value = v; }, 3, -1)
                 .setEase("Wobbly");
    EXPECT_TRUE(cap.contains("unknown ease \"Wobbly\""));
    world.step(0.1f);
    EXPECT_FLOAT_EQ(holder.value, 3);
    EXPECT_TRUE(h.isComplete());
}

}  // namespace
