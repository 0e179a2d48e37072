/*
 * Drives the timers by hand with made-up time steps and signals, so no clock is involved. A Counts
 * object is subscribed to the handlers of the timer under test, and the tests compare its two
 * counters with the timer's own state after each update. Together they fix when a handler is
 * called, that it is called once per completion or reset, and how values outside the allowed range
 * are limited.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Handler.h"
#include "framework/ITimerBase.h"
#include "framework/LongPressTimer.h"
#include "framework/ManyClickTimer.h"
#include "framework/NormalTimer.h"
#include "framework/SignedTimer.h"

namespace {

// Counts the finish and reset handler calls of whatever it is subscribed to.
struct Counts {
    int finish = 0;
    int reset = 0;
    void Finish() { ++finish; }
    void Reset() { ++reset; }
    // Builds a new Handler from the object and method on each call. Unsubscribing with a second
    // one built this way works, so handlers are matched by what they call and not by identity. The
    // Counts object must stay alive while it is subscribed.
    Handler<> OnFinish() { return Handler<>::Of(this, &Counts::Finish); }
    Handler<> OnReset() { return Handler<>::Of(this, &Counts::Reset); }
};

TEST(SignedTimerTest, EdgesOfTheSignalCallDownAndUpOnce) {
    struct Case {
        std::vector<bool> signal;
        int downs, ups;
    };
    // Each case starts with a new timer whose signal counts as off: a leading false is no release,
    // and a leading true is a press. The last signal turns on twice and off twice, so it gives two
    // calls of each kind.
    const Case cases[] = {
        {{false, false, false}, 0, 0},
        {{true}, 1, 0},
        {{true, true, true}, 1, 0},
        {{true, false}, 1, 1},
        {{true, false, false, true, true, false}, 2, 2},
    };
    for (const Case& c : cases) {
        SignedTimer timer;
        Counts counts;
        timer.SubscribeDown(counts.OnFinish());
        timer.SubscribeUp(counts.OnReset());
        for (bool s : c.signal) timer.OnUpdate(s);
        EXPECT_EQ(counts.finish, c.downs);
        EXPECT_EQ(counts.reset, c.ups);
    }
}

TEST(SignedTimerTest, PressFlagsLastOneUpdateAndUnSubscribeStopsCalls) {
    SignedTimer timer;
    Counts counts;
    timer.SubscribeDown(counts.OnFinish());
    timer.OnUpdate(true);
    EXPECT_TRUE(timer.IsPressDown().Value());
    // The signal is still on, but the flag marks the edge only, so a second update with the same
    // value clears it.
    timer.OnUpdate(true);
    EXPECT_FALSE(timer.IsPressDown().Value());
    timer.OnUpdate(false);
    EXPECT_TRUE(timer.IsPressUp().Value());

    // Only the down handler is removed; the press that follows is a real edge, yet the count stays
    // at the one from the first press.
    timer.UnSubscribeDown(counts.OnFinish());
    timer.OnUpdate(true);
    EXPECT_EQ(counts.finish, 1);
}

// NormalTimer(5) driven like the lose panel's countdown.
class NormalTimerTest : public ::testing::Test {
  protected:
    NormalTimer timer{5};
    Counts counts;
    void SetUp() override {
        timer.SubscribeFinish(counts.OnFinish());
        timer.SubscribeReset(counts.OnReset());
    }
};

TEST_F(NormalTimerTest, CompletesOnceInTheUpdateThatReachesTheDuration) {
    float readInHandler = -1;
    // Reads the timer from inside the finish handler, to show that the time is already limited to
    // the duration when handlers run.
    timer.SubscribeFinish([&] { readInHandler = timer.timer(); });

    timer.OnUpdate(2);
    timer.OnUpdate(2);
    EXPECT_EQ(counts.finish, 0);
    EXPECT_FALSE(timer.IsFinish());
    // Two updates of 2 s out of 5 s give 4 / 5 = 0.8.
    EXPECT_FLOAT_EQ(timer.GetRatioComplete(), 0.8f);
    // This would bring the time to 6 s; it is cut to 5, and the finish handlers run within this
    // same update.
    timer.OnUpdate(2);
    EXPECT_EQ(timer.timer(), 5.0f);
    EXPECT_EQ(readInHandler, 5.0f);  // never above the duration, even inside the handler
    EXPECT_EQ(counts.finish, 1);
    EXPECT_TRUE(timer.IsFinish());
    EXPECT_TRUE(timer.IsFinishFrame());

    // Further updates on a completed timer change neither the time nor the count.
    for (int i = 0; i < 3; ++i) timer.OnUpdate(2);
    EXPECT_EQ(timer.timer(), 5.0f);
    EXPECT_EQ(counts.finish, 1);
    EXPECT_TRUE(timer.IsFinishFrame());  // stays until the next reset
    EXPECT_FLOAT_EQ(timer.GetRatioRemaining(), 0.0f);
}

TEST_F(NormalTimerTest, ResetOfACompletedTimerFiresTheResetHandlersOnce) {
    timer.Reset();  // not completed: nothing
    EXPECT_EQ(counts.reset, 0);

    timer.OnUpdate(6);
    timer.Reset();
    EXPECT_EQ(counts.reset, 1);
    EXPECT_EQ(timer.timer(), 0.0f);
    EXPECT_TRUE(timer.IsResetFrame());
    EXPECT_FALSE(timer.IsFinishFrame());
    timer.Reset();
    EXPECT_EQ(counts.reset, 1);

    timer.OnUpdate(1);
    EXPECT_FALSE(timer.IsResetFrame());
    // After the reset, 1 s and 4 s make 5 s, so the timer completes a second time and the count
    // goes from 1 to 2.
    timer.OnUpdate(4);
    EXPECT_EQ(counts.finish, 2);
}

TEST_F(NormalTimerTest, SetFinishFiresOnceAndSetTimerFiresNothing) {
    // A time below zero is raised to 0, and setting the time calls no handler.
    timer.SetTimer(-1);
    EXPECT_EQ(timer.timer(), 0.0f);
    timer.SetTimer(4.5f);
    EXPECT_EQ(counts.finish, 0);
    timer.SetFinish();
    timer.SetFinish();
    EXPECT_EQ(counts.finish, 1);
    EXPECT_EQ(timer.timer(), 5.0f);

    // A negative duration becomes 0, the same limit the constructor applies in the test below.
    timer.SetDurationTime(-2);
    EXPECT_EQ(timer.DurationTime(), 0.0f);
}

TEST(NormalTimerZeroTest, ADurationOfZeroOrLessIsCompleteFromTheStart) {
    for (float duration : {0.0f, -3.0f}) {
        NormalTimer timer(duration);
        Counts counts;
        timer.SubscribeFinish(counts.OnFinish());
        EXPECT_EQ(timer.DurationTime(), 0.0f);
        EXPECT_TRUE(timer.IsFinish());
        EXPECT_EQ(timer.GetRatioComplete(), 1.0f);  // not 0 / 0
        EXPECT_EQ(timer.GetRatioRemaining(), 0.0f);

        // The timer is complete already, so an update neither adds time nor calls the finish
        // handler.
        timer.OnUpdate(1);
        EXPECT_EQ(timer.timer(), 0.0f);
        EXPECT_EQ(counts.finish, 0);
        // With no duration, a reset timer is complete again at once, so the finish handler is
        // called from the reset itself.
        timer.Reset();
        EXPECT_EQ(counts.finish, 1);
    }
}

TEST(ITimerBaseTest, TheBaseDoesNothingOnUpdateAndNeverFinishes) {
    ITimerBase base(0.5f);
    Counts counts;
    base.SubscribeFinish(counts.OnFinish());
    // The step of 1 s is longer than the duration of 0.5 s, so a timer that counted would finish
    // here.
    base.OnUpdate(1, true);
    EXPECT_FALSE(base.IsFinish());
    EXPECT_EQ(counts.finish, 0);
}

class LongPressTimerTest : public ::testing::Test {
  protected:
    LongPressTimer press{0.5f};
    Counts counts;
    void SetUp() override {
        press.SubscribeFinish(counts.OnFinish());
        press.SubscribeReset(counts.OnReset());
    }
};

TEST_F(LongPressTimerTest, FiresOnceWhenHeldLongEnoughAndResetsOnRelease) {
    press.OnUpdate(0.25f, true);
    EXPECT_FALSE(press.IsFinish());
    // 0.25 s twice reaches 0.5 s exactly, both values being exact in binary, and reaching the
    // duration is enough to finish.
    press.OnUpdate(0.25f, true);
    EXPECT_TRUE(press.IsFinish());
    EXPECT_TRUE(press.IsPressDown());
    press.OnUpdate(0.25f, true);
    EXPECT_EQ(counts.finish, 1);

    press.OnUpdate(0.25f, false);
    EXPECT_EQ(counts.reset, 1);
    EXPECT_TRUE(press.IsPressUp());
    EXPECT_FALSE(press.IsFinish());
    // The reset handler belongs to the release of a completed press; staying released does not
    // call it again.
    press.OnUpdate(0.25f, false);
    EXPECT_EQ(counts.reset, 1);
}

TEST_F(LongPressTimerTest, AShortHoldStartsOverAndFiresNothing) {
    press.OnUpdate(0.25f, true);
    press.OnUpdate(0.25f, false);
    // If the first hold were carried over, 0.25 s + 0.25 s would complete the press here. The
    // release threw it away, and since nothing had completed, no reset handler ran.
    press.OnUpdate(0.25f, true);
    EXPECT_FALSE(press.IsFinish());
    EXPECT_EQ(counts.finish, 0);
    EXPECT_EQ(counts.reset, 0);
}

// One step of a click sequence: either a click, or `gap` seconds passing without one.
struct Step {
    bool click;
    float gap;
};
constexpr Step Click{true, 0};
constexpr Step Wait(float seconds) {
    return {false, seconds};
}

TEST(ManyClickTimerTest, ClicksWithinTheGapComplete) {
    struct Case {
        const char* what;
        int count;
        std::vector<Step> steps;
        int expectCounter, expectFinish, expectReset;
    };
    // With a gap limit of 0.5 s, two waits of 0.3 s in a row add up to 0.6 s and drop the count to
    // 0, while a click between them starts the gap over. A wait of exactly 0.5 s already counts as
    // passed. The reset handler runs only if the sequence had completed, so a dropped partial
    // sequence reports nothing.
    const Case cases[] = {
        {"clicks at 0, 0.3 and 0.6 s", 3, {Click, Wait(0.3f), Click, Wait(0.3f), Click}, 3, 1, 0},
        {"a 0.6 s gap after the first click", 3, {Click, Wait(0.3f), Wait(0.3f)}, 0, 0, 0},
        {"a gap, then two more clicks", 3, {Click, Wait(0.6f), Click, Wait(0.3f), Click}, 2, 0, 0},
        {"further clicks keep counting", 2, {Click, Click, Click, Click}, 4, 1, 0},
        {"completed, then the gap passes", 2, {Click, Click, Wait(0.5f)}, 0, 1, 1},
        {"a count of 0 needs one click", 0, {Click}, 1, 1, 0},
        {"idle updates do nothing", 1, {Wait(5), Wait(5)}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManyClickTimer clicks(c.count, 0.5f);
        Counts counts;
        clicks.SubscribeFinish(counts.OnFinish());
        clicks.SubscribeReset(counts.OnReset());
        for (const Step& s : c.steps) clicks.OnUpdate(s.gap, s.click);
        EXPECT_EQ(clicks.counter().Value(), c.expectCounter);
        // Completion follows from the counter alone. Count() is used instead of c.count because a
        // count of 0 is raised to 1, so the idle cases do not count as finished.
        EXPECT_EQ(clicks.IsFinish(), c.expectCounter >= clicks.Count());
        EXPECT_EQ(counts.finish, c.expectFinish);
        EXPECT_EQ(counts.reset, c.expectReset);
    }
}

TEST(ManyClickTimerTest, CountAndGapAreNeverBelowTheirLimits) {
    // The count is raised to at least 1 and the gap to at least 0, in the constructor and in the
    // setter alike.
    ManyClickTimer clicks(-4, -1);
    EXPECT_EQ(clicks.Count(), 1);
    EXPECT_EQ(clicks.DeltaTime(), 0.0f);
    clicks.SetDeltaTime(-2);
    EXPECT_EQ(clicks.DeltaTime(), 0.0f);
    clicks.SetDeltaTime(0.75f);
    EXPECT_EQ(clicks.DeltaTime(), 0.75f);
}

TEST(ManyClickTimerTest, WorksThroughTheBaseClass) {
    std::unique_ptr<ITimerBase> timer = std::make_unique<ManyClickTimer>(2, 0.5f);
    Counts counts;
    timer->SubscribeFinish(counts.OnFinish());
    timer->SubscribeReset(counts.OnReset());
    timer->OnUpdate(0, true);
    timer->OnUpdate(0, true);
    EXPECT_TRUE(timer->IsFinish());
    // Resetting by hand clears the clicks and calls the reset handler, just as a passed gap does
    // after completion.
    timer->Reset();
    EXPECT_FALSE(timer->IsFinish());
    EXPECT_EQ(counts.finish, 1);
    EXPECT_EQ(counts.reset, 1);
    timer->UnSubscribeFinish(counts.OnFinish());
    // Two more clicks complete the timer again, but the finish handler was removed, so its count
    // stays at 1.
    timer->OnUpdate(0, true);
    timer->OnUpdate(0, true);
    EXPECT_EQ(counts.finish, 1);
}

}  // namespace
