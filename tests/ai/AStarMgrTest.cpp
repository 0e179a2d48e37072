// The grid path finder against a plain shortest-path search over the same grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include "ai/AStarMgr.h"
#include "engine/math/Random.h"
#include "engine/services/Log.h"

using engine::Vec2;

namespace {

// Cost of a cell that has not been reached; as a result it means there is no path.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Rows from y = 0 up; '#' is blocked, anything else walkable; S and E mark the ends.
struct Grid {
    // There must be at least one row, and the rows must be equally long, since the width is taken
    // from the first.
    std::vector<std::string> rows;
    int w() const { return int(rows[0].size()); }
    int h() const { return int(rows.size()); }
    bool walk(int x, int y) const {
        // The range tests come first, so a neighbour outside the grid counts as blocked and is
        // never used as an index.
        return x >= 0 && y >= 0 && x < w() && y < h() && rows[y][x] != '#';
    }
    Vec2 find(char c) const {
        for (int y = 0; y < h(); ++y)
            if (auto x = rows[y].find(c); x != std::string::npos) return {float(x), float(y)};
        // A negative x tells the caller that the letter is not in the grid.
        return {-1, -1};
    }
};

// The manager is a singleton that keeps its map between tests. Each cell is set here, so nothing
// InitMapInfo put there remains and both searches see the same grid.
void load(const Grid& g) {
    AStarMgr& mgr = AStarMgr::GetInstance();
    mgr.InitMapInfo(g.w(), g.h(), 0);
    for (int y = 0; y < g.h(); ++y)
        for (int x = 0; x < g.w(); ++x)
            mgr.SetNodeType(x, y, g.walk(x, y) ? E_Node_Type::Walk : E_Node_Type::Stop);
}

// Uniform-cost search with the same eight moves and costs: the true shortest cost.
float shortestCost(const Grid& g, Vec2 s, Vec2 e) {
    std::vector<float> cost(size_t(g.w() * g.h()), kInf);
    using Item = std::pair<float, int>;
    // std::greater puts the cheapest entry on top; the default order would give the dearest.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // Cells are numbered row by row: in a grid 5 wide, (3, 2) is 2 * 5 + 3 = 13, and 13 % 5 and 13
    // / 5 give 3 and 2 back.
    auto at = [&](int x, int y) { return y * g.w() + x; };
    cost[at(int(s.x), int(s.y))] = 0;
    open.push({0, at(int(s.x), int(s.y))});
    while (!open.empty()) {
        auto [c, i] = open.top();
        open.pop();
        // A cell is pushed again whenever it gets cheaper, so dearer entries stay in the queue and
        // are dropped here.
        if (c > cost[i]) continue;
        int x = i % g.w(), y = i / g.w();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                // Only the target cell has to be walkable: a diagonal step may pass between two
                // blocked cells.
                if ((!dx && !dy) || !g.walk(x + dx, y + dy)) continue;
                float next = c + (dx && dy ? 1.4f : 1.0f);
                // The margin keeps float rounding, when equal costs are summed in a different
                // order, from counting as an improvement.
                if (next < cost[at(x + dx, y + dy)] - 1e-4f) {
                    cost[at(x + dx, y + dy)] = next;
                    open.push({next, at(x + dx, y + dy)});
                }
            }
    }
    return cost[at(int(e.x), int(e.y))];
}

// The path walks from start to end over walkable neighbours; returns its cost.
float checkedCost(const Grid& g, const std::vector<AStarNode>& path, Vec2 s, Vec2 e) {
    // The path must not be empty, or front() and back() are undefined.
    EXPECT_EQ(path.front().x, int(s.x));
    EXPECT_EQ(path.front().y, int(s.y));
    EXPECT_EQ(path.back().x, int(e.x));
    EXPECT_EQ(path.back().y, int(e.y));
    float cost = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_TRUE(g.walk(path[i].x, path[i].y)) << path[i].x << "," << path[i].y;
        if (i == 0) continue;
        int dx = std::abs(path[i].x - path[i - 1].x), dy = std::abs(path[i].y - path[i - 1].y);
        // A sum of zero would mean the same cell twice in a row, which is not a step.
        EXPECT_TRUE(dx <= 1 && dy <= 1 && dx + dy > 0) << "step " << i;
        cost += dx && dy ? 1.4f : 1.0f;
    }
    return cost;
}

}  // namespace

TEST(AStarMgrTest, FindsAShortestPathOnSmallGrids) {
    struct Case {
        const char* name;
        Grid grid;
    } cases[] = {
        {"open", {{"S....", ".....", ".....", "....E"}}},
        {"straight", {{"S...E"}}},
        {"wall with a gap", {{"S.#..", "..#..", "..#..", "....E"}}},
        // A greedy first step along the top is a detour: the cheaper way is found
        // only by re-parenting open cells.
        {"detour", {{"S......", ".#####.", ".#...#.", ".#.E.#.", ".#...#.", ".##.##.", "......."}}},
        {"maze", {{"S#...#...", ".#.#.#.#.", ".#.#.#.#.", ".#.#.#.#.", "...#...#E"}}},
        {"diagonal squeeze", {{"S#..", "#...", "...E"}}},
        {"start is end", {{"...", ".S.", "..."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.grid);
        Vec2 s = c.grid.find('S');
        // A grid without an E uses its start as the end too; the path is then that single cell, at
        // cost 0.
        Vec2 e = c.grid.find('E').x < 0 ? s : c.grid.find('E');
        auto path = AStarMgr::GetInstance().FindPath(s, e);
        ASSERT_TRUE(path.has_value());
        // Costs are compared rather than cells, since several paths can be equally short. In
        // "open", 3 diagonal steps and 1 straight one give 3 * 1.4 + 1 = 5.2.
        EXPECT_NEAR(checkedCost(c.grid, *path, s, e), shortestCost(c.grid, s, e), 1e-4f);
        if (s == e) EXPECT_EQ(path->size(), 1u);
    }
}

TEST(AStarMgrTest, RefusesEndsOutsideOrBlockedAndReportsDeadEnds) {
    // The grid is 5 wide and 4 high, so x = 5 and y = 4 are the first values outside. The start at
    // -0.5 would become cell 0 if cut to an int before the range check, and NaN makes every
    // ordered comparison false, so a check for "too small or too large" would let it through.
    Grid g{{"S.#..", "###..", "....E", ".#..."}};
    load(g);
    AStarMgr& mgr = AStarMgr::GetInstance();
    struct Case {
        Vec2 s, e;
        const char* line;
    } cases[] = {
        {{-0.5f, 0}, {4, 2}, "开始或者结束点在地图格子范围外"},
        {{0, 0}, {5, 0}, "开始或者结束点在地图格子范围外"},
        {{0, 0}, {0, 4}, "开始或者结束点在地图格子范围外"},
        {{0, 0}, {2, 0}, "开始或者结束点是阻挡"},
        {{1, 1}, {4, 2}, "开始或者结束点是阻挡"},
        {{0, 0}, {4, 2}, "死路"},  // walled in by the row above it
        {{0, 0}, {NAN, 2}, "开始或者结束点在地图格子范围外"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new capture for each case makes the count start from zero.
        engine::LogCapture log;
        EXPECT_FALSE(mgr.FindPath(c.s, c.e).has_value());
        EXPECT_EQ(log.count(c.line), 1);
    }
}

TEST(AStarMgrTest, AGridTooLargeToHoldIsRefusedAndLeftEmpty) {
    engine::LogCapture log;
    AStarMgr& mgr = AStarMgr::GetInstance();
    // This asks for 10,000,000,000 cells, more than a 32-bit int can hold, so the size check must
    // not multiply in int.
    mgr.InitMapInfo(100000, 100000);
    EXPECT_EQ(log.count("larger than"), 1);
    EXPECT_EQ(mgr.mapW * mgr.mapH, 0);
    EXPECT_FALSE(mgr.FindPath({0, 0}, {1, 1}).has_value());
}

TEST(AStarMgrTest, RandomGridsAgreeWithTheReferenceSearch) {
    // Seeded once before the loop, so the random sequence starts from the same point in each run.
    engine::Random::seed(7);
    AStarMgr& mgr = AStarMgr::GetInstance();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        mgr.InitMapInfo(12, 9, 30);
        Grid g;
        for (int y = 0; y < 9; ++y) {
            g.rows.emplace_back(12, '.');
            for (int x = 0; x < 12; ++x)
                if (mgr.GetNode(x, y)->type == E_Node_Type::Stop) g.rows[y][x] = '#';
        }
        Vec2 s{0, 0}, e{11, 8};
        // Either corner may have come out blocked. Both are opened in the manager and in the copy
        // alike, or the two searches would work on different grids.
        mgr.SetNodeType(0, 0, E_Node_Type::Walk);
        mgr.SetNodeType(11, 8, E_Node_Type::Walk);
        g.rows[0][0] = g.rows[8][11] = '.';
        float best = shortestCost(g, s, e);
        auto path = mgr.FindPath(s, e);
        // Some grids may have no way through; then both searches must say so, and there is no cost
        // to compare.
        ASSERT_EQ(path.has_value(), best != kInf);
        if (path) EXPECT_NEAR(checkedCost(g, *path, s, e), best, 1e-4f);
    }
}

TEST(AStarMgrTest, StepLinesAreDebugLevel) {
    load({{"S..", "...", "..E"}});
    AStarMgr& mgr = AStarMgr::GetInstance();
    {
        engine::LogCapture log;
        ASSERT_TRUE(mgr.FindPath({0, 0}, {2, 2}));
        EXPECT_TRUE(log.lines.empty());
    }
    engine::Log::setDebug(true);
    engine::LogCapture log;
    ASSERT_TRUE(mgr.FindPath({0, 0}, {2, 2}));
    // The debug flag is global, so it is switched off again for the tests that follow.
    engine::Log::setDebug(false);
    // The first step opens the three neighbours; the diagonal one is cheapest.
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "****************");
    // One diagonal step from 0,0 costs g = 1.4, one more remains to 2,2, so h = 1.4 and f = 2.8.
    EXPECT_EQ(log.lines[1], "点1,1:g=1.4h=1.4f=2.8");
}
