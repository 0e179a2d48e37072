/*
 * Finds the cheapest way between two points on foot and across traversals, with Dijkstra's
 * algorithm over a small graph. Walks are measured by reach_, and a traversal is priced as a
 * walking length so that the two can be added and compared. plan() gives the legs in walking
 * order, or nothing when the goal cannot be reached, and cost() prices such a list again from a
 * given start.
 */
#include "autoplay/RoutePlanner.h"

#include <cmath>
#include <limits>

std::optional<std::vector<RouteLeg>> RoutePlanner::plan(engine::Vec3 from, engine::Vec3 to) const {
    // Nodes: 0 the start, 1 the goal, then both ends of every traversal.
    std::vector<engine::Vec3> nodes = {from, to};
    for (const Traversal& t : traversals_) {
        // The pairs have to stay in this order: traversal k has its ends at nodes 2 + 2k and 3 +
        // 2k, and the index sums below rely on it.
        nodes.push_back(t.a);
        nodes.push_back(t.b);
    }
    const size_t n = nodes.size();
    constexpr float kNone = std::numeric_limits<float>::infinity();
    std::vector<float> best(n, kNone);
    std::vector<int> previous(n, -1);
    std::vector<bool> viaTraversal(n, false), done(n, false);
    best[0] = 0;
    for (;;) {
        size_t at = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && best[i] < kNone && (at == n || best[i] < best[at])) at = i;
        // Stops when no reachable node is left, or when the goal is the cheapest one open, since
        // no later step could then make it cheaper.
        if (at == n || at == 1) break;
        done[at] = true;
        auto relax = [&](size_t next, float cost, bool traversal) {
            if (best[at] + cost < best[next]) {
                best[next] = best[at] + cost;
                previous[next] = static_cast<int>(at);
                viaTraversal[next] = traversal;
            }
        };
        if (at >= 2) {  // across its own traversal
            // Even nodes pair with the next one and odd nodes with the one before: node 5 leads to
            // node 4, and (5 - 2) / 2 gives traversal 1.
            const size_t other = at % 2 == 0 ? at + 1 : at - 1;
            relax(other, traversalCost(traversals_[(at - 2) / 2]), true);
        }
        for (size_t next = 1; next < n; ++next) {
            if (done[next] || next == at) continue;
            // No length means no way on foot, so the two nodes stay unjoined.
            if (std::optional<float> length = reach_(nodes[at], nodes[next]))
                relax(next, *length, false);
        }
    }
    if (best[1] == kNone) return std::nullopt;
    std::vector<RouteLeg> legs;
    // Follows the chain back from the goal and puts each leg in front, which leaves the list in
    // walking order. The start has no previous node, and that ends the loop.
    for (int i = 1; previous[i] >= 0; i = previous[i]) {
        RouteLeg leg;
        leg.traverse = viaTraversal[i];
        leg.traversal = leg.traverse ? (i - 2) / 2 : -1;
        leg.from = nodes[previous[i]];
        leg.to = nodes[i];
        legs.insert(legs.begin(), leg);
    }
    return legs;
}

// A traversal takes its time, and the waiting for a safe moment before it (it is
// seen from afar and cannot be broken off): worth a good walk round.
float RoutePlanner::traversalCost(const Traversal& t) const {
    // For example, 2 seconds at a pace of 3 cost 6 plus the penalty.
    return t.seconds * pace_ + kTraversalPenalty;
}

float RoutePlanner::cost(const std::vector<RouteLeg>& legs, engine::Vec3 from) const {
    float total = 0;
    // The first walk is measured from the given point, not from the leg's own start, so a plan can
    // be priced again after the player has moved.
    engine::Vec3 at = from;
    for (const RouteLeg& leg : legs) {
        if (leg.traverse)
            total += traversalCost(traversals_[leg.traversal]);
        else if (std::optional<float> length = reach_(at, leg.to))
            total += *length;
        at = leg.to;
    }
    return total;
}
