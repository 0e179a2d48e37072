// The levels' suns climb slowly, in game time: a minute of play (headless, fixed
// frame time) turns each by a few tens of degrees at most, and a few seconds by
// about a degree, so two screenshots seconds apart show the light barely moved.
#include <gtest/gtest.h>

#include "LevelDriver.h"

class SunTurn : public ::testing::TestWithParam<const char*> {};

TEST_P(SunTurn, AMinuteOfPlayTurnsTheSunByTensOfDegreesAtMost) {
    LevelDriver level(GetParam());
    ASSERT_TRUE(level.running());
    const nlohmann::json before = level.ask("find Sun");
    ASSERT_TRUE(before.contains("euler")) << before.dump();
    const nlohmann::json stepped = level.ask("step 180");
    const nlohmann::json after3s = level.ask("find Sun");
    level.ask("step 3420");
    const nlohmann::json after60s = level.ask("find Sun");
    ASSERT_NEAR(stepped["time"].get<double>() - before.value("time", 0.0), 3.0, 0.5)
        << stepped.dump();
    const double pitch0 = before["euler"][0].get<double>();
    const double turned3s = after3s["euler"][0].get<double>() - pitch0;
    const double turned60s = after60s["euler"][0].get<double>() - pitch0;
    EXPECT_GT(turned3s, 0.2);
    EXPECT_LT(turned3s, 3);
    EXPECT_GT(turned60s, 5);
    EXPECT_LT(turned60s, 40);
}

INSTANTIATE_TEST_SUITE_P(Levels, SunTurn, ::testing::Values("Level2", "Level3"));
