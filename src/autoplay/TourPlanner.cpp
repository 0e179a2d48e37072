/*
 * Orders stops by a greedy first guess and a local search over one cost table. `order` starts at
 * the walker and keeps going to the nearest stop left, then alternates two improvers until neither
 * gains. Each improver changes the tour and `best` together, so the length compared against always
 * belongs to the current tour.
 */
#include "autoplay/TourPlanner.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNoWay = 1e6f;  // counts a missing way as very long, not as no number
constexpr int kMaxPasses = 20;

float step(const std::vector<std::vector<float>>& cost, int from, int to) {
    // With infinity, a tour with one missing way and a tour with two would tie; at 1e6 each, the
    // one with fewer wins.
    const float c = cost[from][to];
    return std::isfinite(c) ? c : kNoWay;
}

// Turns each stretch of the path round where that shortens it.
bool reverseStretches(const std::vector<std::vector<float>>& cost, std::vector<int>& tour,
                      float& best) {
    bool better = false;
    for (size_t i = 0; i + 1 < tour.size(); ++i)
        for (size_t j = i + 1; j < tour.size(); ++j) {
            std::reverse(tour.begin() + i, tour.begin() + j + 1);
            const float length = TourPlanner::length(cost, tour);
            if (length < best - 1e-3f) {
                best = length;
                better = true;
            } else {
                // Undoes the trial: reversing the same stretch twice gives back the old order.
                std::reverse(tour.begin() + i, tour.begin() + j + 1);
            }
        }
    return better;
}

// Moves each single stop to the place in the path where it costs least.
bool moveStops(const std::vector<std::vector<float>>& cost, std::vector<int>& tour, float& best) {
    bool better = false;
    for (size_t i = 0; i < tour.size(); ++i) {
        const int stop = tour[i];
        std::vector<int> rest = tour;
        rest.erase(rest.begin() + i);
        for (size_t at = 0; at <= rest.size(); ++at) {
            if (at == i) continue;
            std::vector<int> moved = rest;
            moved.insert(moved.begin() + at, stop);
            const float length = TourPlanner::length(cost, moved);
            if (length < best - 1e-3f) {
                best = length;
                tour = std::move(moved);
                better = true;
                // The first place that shortens the tour is taken and the scan goes on with the
                // next position; a later pass can move the stop again.
                break;
            }
        }
    }
    return better;
}

}  // namespace

float TourPlanner::length(const std::vector<std::vector<float>>& cost, const std::vector<int>& tasks) {
    float total = 0;
    int at = 0;
    for (int task : tasks) {
        // Tasks {1, 0} add cost[0][2] and then cost[2][1]; no way back to the walker is counted.
        total += step(cost, at, task + 1);
        at = task + 1;
    }
    return total;
}

std::vector<int> TourPlanner::order(const std::vector<std::vector<float>>& cost) {
    const int n = static_cast<int>(cost.size()) - 1;
    std::vector<int> tour;
    std::vector<bool> taken(n, false);
    int at = 0;
    for (int k = 0; k < n; ++k) {
        int next = -1;
        // The first stop left is accepted even without a way to it, so `next` is valid below; ties
        // go to the lower number.
        for (int t = 0; t < n; ++t)
            if (!taken[t] && (next < 0 || step(cost, at, t + 1) < step(cost, at, next + 1))) next = t;
        taken[next] = true;
        tour.push_back(next);
        at = next + 1;
    }
    float best = length(cost, tour);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const bool reversed = reverseStretches(cost, tour, best);
        const bool moved = moveStops(cost, tour, best);
        if (!reversed && !moved) break;
    }
    return tour;
}
