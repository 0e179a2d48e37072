#pragma once
// The way to a goal over the walkable ground and across the level's traversals
// (vaults and crawls): the links stay off until a traversal starts, so the ground
// falls apart into pieces that only a traversal joins. The planner looks for the
// cheapest chain of walks and traversals: a walk costs its length, a traversal the
// time it takes at walking pace and a fixed penalty for the wait before it. Walks are asked of `reach` (the walking length
// between two points, or nothing where the ground does not join them).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"

struct Traversal {
    engine::Vec3 a, b;  // the two ends of its link
    bool crawl = false;  // under a bar; otherwise over a low wall
    float seconds = 0.7f;
};

struct RouteLeg {
    bool traverse = false;  // a vault or crawl from `from` to `to`; otherwise a walk to `to`
    int traversal = -1;
    engine::Vec3 from, to;
};

using WalkLength = std::function<std::optional<float>(engine::Vec3, engine::Vec3)>;

class RoutePlanner {
  public:
    RoutePlanner(WalkLength reach, float pace) : reach_(std::move(reach)), pace_(pace) {}
    void setTraversals(std::vector<Traversal> traversals) { traversals_ = std::move(traversals); }
    const std::vector<Traversal>& traversals() const { return traversals_; }

    // The legs from `from` to `to`; nothing when no chain joins them.
    std::optional<std::vector<RouteLeg>> plan(engine::Vec3 from, engine::Vec3 to) const;
    // The cost of a plan (walked metres plus traversal time at pace).
    float cost(const std::vector<RouteLeg>& legs, engine::Vec3 from) const;

    static constexpr float kTraversalPenalty = 10;  // metres

  private:
    float traversalCost(const Traversal& t) const;
    WalkLength reach_;
    float pace_;
    std::vector<Traversal> traversals_;
};
