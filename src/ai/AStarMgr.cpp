/*
 * Builds a random grid and searches it for the cheapest way between two cells. A search closes the
 * start, then in turn offers the neighbours of the current cell and takes the cheapest open cell
 * as the next one, until that is the end or no open cell is left. Costs and father links are
 * written into the grid's own cells, so the path is read back by following the fathers from the
 * end, and a later search overwrites them. The stamps in openedIn_ and closedIn_ tell whether a
 * cell's values belong to the running search. On an empty grid, as before InitMapInfo, no point
 * counts as inside.
 */
#include "ai/AStarMgr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/math/Random.h"
#include "engine/services/Log.h"

namespace {

// Used by both the step table and the estimate: a larger value in the estimate alone could exceed
// the real cost, and paths might no longer be shortest.
constexpr float kDiagonal = 1.4f;
constexpr long long kMaxCells = 16'000'000;  // about 1 GB of nodes and stamps

struct Step {
    int dx, dy;
    float cost;
};
// The neighbours in the order they are offered.
constexpr Step kSteps[] = {{-1, -1, kDiagonal}, {0, -1, 1}, {1, -1, kDiagonal}, {-1, 0, 1},
                           {1, 0, 1},           {-1, 1, kDiagonal}, {0, 1, 1}, {1, 1, kDiagonal}};

// A float in its shortest decimal text (1.4, 3, 2.8).
std::string number(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the text is bounded by the returned pointer.
    return std::string(buf, r.ptr);
}

}  // namespace

void AStarMgr::InitMapInfo(int w, int h, int blockPercent) {
    mapW = std::max(w, 0);
    mapH = std::max(h, 0);
    // Multiplied in 64 bits, because 100,000 x 100,000 would overflow an int before the
    // comparison.
    if (static_cast<long long>(mapW) * mapH > kMaxCells) {
        engine::Log::error("AStarMgr: a grid of " + std::to_string(w) + " x " + std::to_string(h) +
                           " cells is larger than " + std::to_string(kMaxCells) +
                           "; the grid is left empty");
        mapW = mapH = 0;
    }
    nodes.clear();
    nodes.reserve(std::size_t(mapW) * mapH);
    // The nesting must match GetNode and index: with mapH 10, cell (2, 3) is the 24th one added
    // and lies at [23].
    for (int x = 0; x < mapW; ++x)
        for (int y = 0; y < mapH; ++y)
            nodes.emplace_back(x, y,
                               engine::Random::range(0, 100) < blockPercent ? E_Node_Type::Stop
                                                                            : E_Node_Type::Walk);
    // Stamp 0 means never touched; FindPath raises search_ before using it, so no search runs
    // under 0.
    openedIn_.assign(nodes.size(), 0);
    closedIn_.assign(nodes.size(), 0);
    openList.clear();
    closeList.clear();
    search_ = 0;
}

AStarNode* AStarMgr::GetNode(int x, int y) {
    if (x < 0 || y < 0 || x >= mapW || y >= mapH) return nullptr;
    return &nodes[std::size_t(x) * mapH + y];
}

bool AStarMgr::SetNodeType(int x, int y, E_Node_Type type) {
    AStarNode* n = GetNode(x, y);
    if (n) n->type = type;
    return n != nullptr;
}

// Octile distance: diagonal steps while both axes differ, then straight ones.
float AStarMgr::estimate(const AStarNode& from, const AStarNode& to) {
    // From (0, 0) to (5, 2): 3 straight and 2 diagonal steps, 3 + 2.8 = 5.8.
    int dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
    int straight = std::abs(dx - dy), diagonal = std::min(dx, dy);
    return float(straight) + kDiagonal * float(diagonal);
}

// Heap order (std::push_heap keeps the greatest first): a is later than b when its
// f is larger, then its h, then its cell. Never true both ways, false for equal entries.
bool AStarMgr::later(const OpenEntry& a, const OpenEntry& b) {
    if (a.f != b.f) return a.f > b.f;
    if (a.h != b.h) return a.h > b.h;
    if (a.node->y != b.node->y) return a.node->y > b.node->y;
    return a.node->x > b.node->x;
}

void AStarMgr::offerNeighbours(AStarNode& current, const AStarNode& end) {
    for (const Step& s : kSteps) {
        AStarNode* n = GetNode(current.x + s.dx, current.y + s.dy);
        if (!n || n->type == E_Node_Type::Stop) continue;
        std::size_t i = index(*n);
        if (closedIn_[i] == search_) continue;
        float g = current.g + s.cost;
        bool open = openedIn_[i] == search_;
        // The old g is compared only if this search opened the cell, as otherwise it is a
        // leftover. On a tie the earlier father stays.
        if (open && g >= n->g) continue;
        n->father = &current;
        n->g = g;
        n->h = estimate(*n, end);
        n->f = g + n->h;
        if (!open) {
            openedIn_[i] = search_;
            openList.push_back(n);
        }
        // The entry holds copies of f and h, so a later change to the cell cannot upset the heap's
        // order.
        heap_.push_back({n->f, n->h, n});
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
}

// The open cell of lowest cost; entries left behind by a re-parenting are skipped.
AStarNode* AStarMgr::popOpen() {
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        OpenEntry e = heap_.back();
        heap_.pop_back();
        std::size_t i = index(*e.node);
        // If a cell was pushed with f 7.8 and later with 7, the 7 comes out first and closes it;
        // the 7.8 is then dropped here.
        if (closedIn_[i] == search_ || e.f != e.node->f) continue;
        closedIn_[i] = search_;
        std::erase(openList, e.node);
        closeList.push_back(e.node);
        return e.node;
    }
    return nullptr;
}

void AStarMgr::logOpenCells() const {
    engine::Log::debug("****************");
    std::vector<AStarNode*> sorted = openList;
    std::sort(sorted.begin(), sorted.end(), [](AStarNode* a, AStarNode* b) {
        // The arguments are swapped to sort the cheapest first, the order in which popOpen would
        // take them.
        return later({b->f, b->h, b}, {a->f, a->h, a});
    });
    for (const AStarNode* n : sorted)
        engine::Log::debug("点" + std::to_string(n->x) + "," + std::to_string(n->y) +
                           ":g=" + number(n->g) + "h=" + number(n->h) + "f=" + number(n->f));
}

std::optional<std::vector<AStarNode>> AStarMgr::FindPath(engine::Vec2 startPos,
                                                         engine::Vec2 endPos) {
    auto outside = [this](engine::Vec2 p) {
        // Tested before the casts below, where -0.5 would truncate to cell 0 and a huge value
        // would not fit an int.
        return !(p.x >= 0 && p.y >= 0 && p.x < float(mapW) && p.y < float(mapH));  // NaN too
    };
    if (outside(startPos) || outside(endPos)) {
        engine::Log::info("开始或者结束点在地图格子范围外");
        return std::nullopt;
    }
    AStarNode* start = GetNode(int(startPos.x), int(startPos.y));
    AStarNode* end = GetNode(int(endPos.x), int(endPos.y));
    if (start->type == E_Node_Type::Stop || end->type == E_Node_Type::Stop) {
        engine::Log::info("开始或者结束点是阻挡");
        return std::nullopt;
    }
    if (++search_ == 0) {  // the stamps wrapped: forget every earlier search
        std::fill(openedIn_.begin(), openedIn_.end(), 0);
        std::fill(closedIn_.begin(), closedIn_.end(), 0);
        search_ = 1;
    }
    openList.clear();
    closeList.clear();
    heap_.clear();
    start->father = nullptr;
    start->g = 0;
    start->h = estimate(*start, *end);
    start->f = start->h;
    // The start is closed without entering the heap, so it is never re-parented and its null
    // father ends the walk back.
    closedIn_[index(*start)] = search_;
    closeList.push_back(start);

    AStarNode* current = start;
    // The end counts as reached when it is popped, not when first opened, since a cheaper way to
    // it may turn up in between.
    while (current != end) {
        offerNeighbours(*current, *end);
        if (engine::Log::debugEnabled()) logOpenCells();
        current = popOpen();
        if (!current) {
            engine::Log::info("死路");
            return std::nullopt;
        }
    }
    std::vector<AStarNode> path;
    // The cells are copied, but their father pointers still lead into the grid.
    for (const AStarNode* n = end; n; n = n->father) path.push_back(*n);
    std::reverse(path.begin(), path.end());
    return path;
}
