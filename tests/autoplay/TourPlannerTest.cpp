// The order the tasks are taken in: the shortest path through all of them, not
// the nearest first, so no task is left to be fetched from afar; a task only the
// walker's place reaches comes first.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "autoplay/TourPlanner.h"

namespace {

// Stops on a line: the walker at `walker`, the tasks at `tasks`.
std::vector<std::vector<float>> onALine(float walker, const std::vector<float>& tasks) {
    std::vector<float> at = {walker};
    at.insert(at.end(), tasks.begin(), tasks.end());
    std::vector<std::vector<float>> cost(at.size(), std::vector<float>(at.size()));
    for (size_t i = 0; i < at.size(); ++i)
        for (size_t j = 0; j < at.size(); ++j) cost[i][j] = std::fabs(at[i] - at[j]);
    return cost;
}

TEST(TourPlanner, FetchesTheStragglerBehindFirstInsteadOfComingBackForIt) {
    // Nearest first would take 1, then walk back to -1.5 and on: 10 m in all.
    const auto cost = onALine(0, {1, -1.5f, 3, 4, 5});
    const std::vector<int> tour = TourPlanner::order(cost);
    ASSERT_EQ(tour.size(), 5u);
    EXPECT_EQ(tour.front(), 1);
    EXPECT_FLOAT_EQ(TourPlanner::length(cost, tour), 8);
}

TEST(TourPlanner, ATaskOnlyTheWalkersPlaceReachesComesFirst) {
    auto cost = onALine(0, {2, 4, 6});
    const float none = std::numeric_limits<float>::infinity();
    for (size_t i = 1; i < cost.size(); ++i) cost[i][3] = none;  // nothing else reaches 6
    const std::vector<int> tour = TourPlanner::order(cost);
    ASSERT_EQ(tour.size(), 3u);
    EXPECT_EQ(tour.front(), 2);
    EXPECT_FLOAT_EQ(TourPlanner::length(cost, tour), 10);  // 6, then back by 4 to 2
}

TEST(TourPlanner, NoTasksNoTour) {
    EXPECT_TRUE(TourPlanner::order(onALine(0, {})).empty());
}

}  // namespace
