#pragma once
// The order to take the open tasks in: one path from the walker through all of
// them that is short as a whole, so that no task is left behind to be fetched
// from the far end of the level later. Nearest first, then bettered by turning
// stretches of the path round and by moving single stops elsewhere, until
// neither shortens it.
#include <vector>

class TourPlanner {
  public:
    // `cost[i][j]` is the way from stop i to stop j: stop 0 is the walker, stop
    // k + 1 task k; infinity where no way joins them. Gives the tasks' numbers
    // (0-based) in the order to take them.
    static std::vector<int> order(const std::vector<std::vector<float>>& cost);
    // The length of a path from the walker through `tasks` in that order.
    static float length(const std::vector<std::vector<float>>& cost, const std::vector<int>& tasks);
};
