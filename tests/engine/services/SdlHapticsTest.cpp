/*
 * Checks that haptic patterns become log lines when there is no device, and that the current
 * service is whichever one was installed, or one that logs. Both tests make their LogCapture
 * before the calls whose lines they compare.
 */
#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "engine/services/SdlHaptics.h"

using engine::HapticPattern;
using engine::IHaptics;
using engine::SdlHaptics;

namespace {

TEST(SdlHapticsTest, WithoutADeviceEachPatternIsOneLogLine) {
    SdlHaptics haptics;
    engine::LogCapture cap;
    if (haptics.open()) GTEST_SKIP() << "this machine has a haptic device";
    EXPECT_TRUE(cap.contains("haptics: no haptic"));
    // Drops what open logged, so the list compared below holds the patterns alone.
    cap.lines.clear();

    haptics.prepare();
    EXPECT_TRUE(haptics.prepared());
    haptics.play(HapticPattern::Success);
    haptics.play(HapticPattern::Selection);
    haptics.play(HapticPattern::LightImpact);
    haptics.release();
    haptics.play(HapticPattern::LightImpact);  // works unprepared too
    EXPECT_EQ(cap.lines,
              (std::vector<std::string>{"haptics: Success", "haptics: Selection",
                                        "haptics: LightImpact", "haptics: LightImpact"}));
}

TEST(SdlHapticsTest, CurrentIsTheInstalledServiceOrALoggingStandIn) {
    engine::LogCapture cap;
    IHaptics::current().play(HapticPattern::Selection);
    EXPECT_EQ(cap.count("haptics: Selection"), 1);

    struct Counting : IHaptics {
        int plays = 0;
        void play(HapticPattern) override { ++plays; }
        void prepare() override {}
        void release() override {}
    } counting;
    IHaptics::setCurrent(&counting);
    EXPECT_EQ(engine::Services::haptics, &counting);
    IHaptics::current().play(HapticPattern::Success);
    EXPECT_EQ(counting.plays, 1);
    // The slot holds a plain pointer to a local object, so it must be emptied before that object
    // goes out of scope.
    IHaptics::setCurrent(nullptr);
}

}  // namespace
