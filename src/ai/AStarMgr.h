#pragma once
// A* over a rectangular grid of walkable and blocked cells with eight-way moves
// (straight steps cost 1, diagonal ones 1.4). A global service; the game's
// characters walk the navigation mesh, so nothing in a level needs it.
//
// The search keeps its open cells in a binary heap ordered by f, then h, then
// cell: a strict weak ordering, so equal estimates come out in a fixed order.
// An open cell reached again by a cheaper way is re-parented (its new cost is
// pushed and the stale heap entry skipped), and the estimate is the octile
// distance, which never overestimates these step costs: paths are shortest.
//
// Progress lines ("****************" and one per open cell each step) are
// debug-level: they cost nothing unless the log's debug lines are switched on.
#include <cstdint>
#include <optional>
#include <vector>

#include "ai/AStarNode.h"
#include "engine/math/Vec2.h"
#include "framework/BaseManager.h"

class AStarMgr : public BaseManager<AStarMgr> {
  public:
    int mapW = 0, mapH = 0;
    std::vector<AStarNode*> openList;   // the open cells of the last search
    std::vector<AStarNode*> closeList;  // its closed cells, in closing order
    std::vector<AStarNode> nodes;       // the grid, cell (x, y) at [x * mapH + y]

    // A w x h grid where each cell is blocked with a chance of `blockPercent` in
    // 100, drawn from the engine's random source. A grid of more than 16 million
    // cells is refused with an error line (the grid is left empty).
    void InitMapInfo(int w, int h, int blockPercent = 20);
    // Sets one cell; false when it lies outside the grid.
    bool SetNodeType(int x, int y, E_Node_Type type);
    // The cell at (x, y), or nullptr outside the grid.
    AStarNode* GetNode(int x, int y);

    // The cells from the start to the end, both included; none when either lies
    // outside the grid or is blocked, or no way leads there. Coordinates are
    // truncated to whole cells. A start equal to the end gives that one cell.
    std::optional<std::vector<AStarNode>> FindPath(engine::Vec2 startPos, engine::Vec2 endPos);

  private:
    friend class BaseManager<AStarMgr>;
    AStarMgr() = default;

    struct OpenEntry {
        float f, h;
        AStarNode* node;
    };
    static bool later(const OpenEntry& a, const OpenEntry& b);
    static float estimate(const AStarNode& from, const AStarNode& to);
    void offerNeighbours(AStarNode& current, const AStarNode& end);
    AStarNode* popOpen();
    void logOpenCells() const;
    std::size_t index(const AStarNode& n) const { return std::size_t(n.x) * mapH + n.y; }

    // Per cell: the search that last opened / closed it, so no clearing is needed.
    std::vector<std::uint32_t> openedIn_, closedIn_;
    std::vector<OpenEntry> heap_;
    std::uint32_t search_ = 0;
};
