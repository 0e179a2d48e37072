/*
 * Sorts volumes by their footprint on the x-z plane into a uniform grid, so that a ray or sphere
 * is tested only against volumes near it. Volumes that cover too many cells or reach beyond the
 * grid go into a separate list that every query tests. Edits update the cells in place until the
 * grid no longer suits its contents; they then only mark it dirty, and the next query rebuilds it.
 * Boxes are stored in blocks of lanes that a closest-hit ray tests together, other shapes as plain
 * ids. A per-query stamp keeps volumes listed in several cells from being tested or reported
 * repeatedly.
 */
#include "engine/physics/RayGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {
constexpr int kWideCells = 256;       // a volume over more cells than this is tested by every query
constexpr int kMaxCells = 512 * 512;  // the grid grows coarser rather than larger
constexpr float kCellPerVolume = 1.0f;  // cell edge relative to a typical volume's footprint
// Slack around the bounds used for quick rejection, so that rounding there does not easily drop a
// volume the exact test would accept.
constexpr float kBoundsPad = 1e-4f;

// Whether the ray (origin `o`, inverse direction `inv`, see safeInverse) meets the box
// [lo, hi] within [0, maxDistance]. Written without branches: random rays make every
// branch here a coin toss.
inline float lesser(float a, float b) {
    return a < b ? a : b;  // one minss / fmin instruction, unlike std::min here
}
inline float greater(float a, float b) {
    return a > b ? a : b;
}
inline bool rayMeetsBounds(Vec3 o, Vec3 inv, Vec3 lo, Vec3 hi, float maxDistance) {
    // Distances at which the ray crosses the two planes of each axis. With o.x = 0, inv.x = 2 and
    // a box from 3 to 4 they are 6 and 8. A negative direction swaps them, which lesser and
    // greater undo below.
    const float nx = (lo.x - o.x) * inv.x, fx = (hi.x - o.x) * inv.x;
    const float ny = (lo.y - o.y) * inv.y, fy = (hi.y - o.y) * inv.y;
    const float nz = (lo.z - o.z) * inv.z, fz = (hi.z - o.z) * inv.z;
    // The ray is inside the box from the last entry to the first exit. Since t0 starts at 0, an
    // origin within the bounds passes too, and the exact test decides.
    const float t0 =
        greater(greater(lesser(nx, fx), lesser(ny, fy)), greater(lesser(nz, fz), 0.0f));
    const float t1 =
        lesser(lesser(greater(nx, fx), greater(ny, fy)), lesser(greater(nz, fz), maxDistance));
    return t0 <= t1;
}

// floor() for cell indices: a library call on plain x86-64, this is two instructions.
// Values beyond the int range do not occur (callers clamp or have clipped the ray).
inline int floorToInt(float v) {
    // The cast truncates towards zero, which is one too high for negative fractions: -2.5 gives -2
    // and is corrected to -3, while -3.0 and 2.5 need no correction.
    const int i = static_cast<int>(v);
    return i - (static_cast<float>(i) > v ? 1 : 0);
}

// 1 / d per axis (one vector division rather than three), with a zero component taken as
// a tiny positive one so that no 0 * inf (NaN) can arise in the slab tests.
inline Vec3 safeInverse(Vec3 d) {
    using F4 = BoxLanes::F4;
    F4 v{d.x, d.y, d.z, 1};
    // The comparison yields a mask per lane, so only zero components are replaced. Negative zero
    // compares equal and also becomes the positive value. The inverse is then about 1e30, huge but
    // finite.
    v = v == F4{} ? F4{} + 1e-30f : v;
    v = 1.0f / v;
    return {v[0], v[1], v[2]};
}
constexpr float kMinCell = 0.25f, kMaxCell = 64.0f;
}  // namespace

// Adds a volume or replaces the one with the same id. `order` settles ties between equal distances
// and the order of results.
void RayGrid::set(int id, const VolumeGeometry& geometry, uint32_t layerBit, bool trigger,
                  uint32_t order) {
    if (id < 0) return;
    if (id >= static_cast<int>(items_.size())) {
        // The three arrays are indexed by id and grow together. A stamp of 0 matches no query,
        // because beginQuery() never leaves the counter at 0.
        items_.resize(id + 1);
        hot_.resize(id + 1);
        stamp_.resize(id + 1, 0);
    }
    Item& it = items_[id];
    if (it.present) {
        // This has to happen before the geometry is replaced, since removeFrom() uses the old
        // shape to choose the list to search. A dirty grid is skipped, as the rebuild files
        // everything anew.
        if (!dirty_) unfile(id);
    } else {
        it.present = true;
        ++live_;
        // Growth well past the size the grid was built for calls for a rebuild: built for 10
        // volumes, it becomes dirty at the 29th.
        if (live_ > 2 * builtFor_ + 8) dirty_ = true;
    }
    it.geo = geometry;
    it.order = order;
    Vec3 pad{kBoundsPad, kBoundsPad, kBoundsPad};
    // Must be set before file(), which copies the layer and trigger flag into the box lanes.
    hot_[id] = {geometry.boundsMin - pad, geometry.boundsMax + pad, layerBit, trigger ? 1u : 0u};
    if (!dirty_) file(id);
}

void RayGrid::erase(int id) {
    if (!contains(id)) return;
    if (!dirty_) unfile(id);
    items_[id].present = false;
    items_[id].place = Place::None;
    hot_[id] = Hot{};
    --live_;
    // A grid built for 100 volumes becomes dirty when fewer than 25 remain. Grids built for 32 or
    // fewer are left alone.
    if (builtFor_ > 32 && live_ < builtFor_ / 4) dirty_ = true;
}

// Enters a volume into each cell its footprint touches. With a cell edge of 2 and the grid
// starting at 0, bounds from 3 to 7 cover cells 1 to 3.
void RayGrid::file(int id) {
    Item& it = items_[id];
    it.outside = false;
    const VolumeGeometry& g = it.geo;
    // Kept as floats until the range check has passed, since converting an out-of-range float to
    // int is undefined.
    float fx0 = std::floor((g.boundsMin.x - minX_) * invCell_),
          fx1 = std::floor((g.boundsMax.x - minX_) * invCell_);
    float fz0 = std::floor((g.boundsMin.z - minZ_) * invCell_),
          fz1 = std::floor((g.boundsMax.z - minZ_) * invCell_);
    bool inside = nx_ > 0 && fx0 >= 0 && fz0 >= 0 && fx1 < nx_ && fz1 < nz_;  // false for NaN too
    // A footprint of 16 by 16 cells still goes into the cells; 17 by 16 is already wide.
    if (!inside || (fx1 - fx0 + 1) * (fz1 - fz0 + 1) > kWideCells) {
        it.place = Place::Wide;
        addTo(wide_, id);
        if (!inside) {
            it.outside = true;
            // A few strays outside the grid are tolerated, but each one slows every query. With
            // 160 live volumes the 19th makes the grid dirty.
            if (++outsideCount_ > 8 + live_ / 16) dirty_ = true;
        }
        return;
    }
    it.place = Place::Cells;
    // The range is remembered so that unfile() visits exactly these cells.
    it.x0 = static_cast<int>(fx0);
    it.x1 = static_cast<int>(fx1);
    it.z0 = static_cast<int>(fz0);
    it.z1 = static_cast<int>(fz1);
    for (int z = it.z0; z <= it.z1; ++z)
        for (int x = it.x0; x <= it.x1; ++x) addTo(cells_[static_cast<size_t>(z) * nx_ + x], id);
}

void RayGrid::addTo(Cell& cell, int id) {
    const Item& it = items_[id];
    if (it.geo.shape != ColliderShape::Box) {
        cell.round.push_back(id);
        return;
    }
    // Boxes fill the blocks from the front, and a new block is opened whenever the count is a
    // multiple of kLanes. If that is 4, the sixth box lands in lane 1 of the second block.
    const size_t lane = cell.boxCount % BoxLanes::kLanes;
    if (lane == 0) cell.boxes.emplace_back();
    const Hot& h = hot_[id];
    cell.boxes.back().setLane(static_cast<int>(lane), id, it.geo, h.layerBit, h.trigger != 0,
                              it.order);
    ++cell.boxCount;
}

// The last box moves into the hole, so blocks stay packed from the front.
void RayGrid::removeFrom(Cell& cell, int id) {
    if (items_[id].geo.shape != ColliderShape::Box) {
        auto pos = std::find(cell.round.begin(), cell.round.end(), id);
        if (pos == cell.round.end()) return;
        *pos = cell.round.back();
        // Swapping with the last entry changes the order within the cell, which is harmless
        // because ties are settled by `order` and not by position.
        cell.round.pop_back();
        return;
    }
    constexpr size_t k = BoxLanes::kLanes;
    size_t i = 0;
    while (i < cell.boxCount && cell.boxes[i / k].id[i % k] != id) ++i;
    if (i == cell.boxCount) return;
    const size_t last = cell.boxCount - 1;
    BoxLanes& tail = cell.boxes[last / k];
    if (i != last)
        BoxLanes::moveLane(cell.boxes[i / k], static_cast<int>(i % k), tail,
                           static_cast<int>(last % k));
    // Rays test whole blocks without looking at the box count, so the vacated lane must be emptied
    // or its box could still be hit.
    tail.clearLane(static_cast<int>(last % k));
    --cell.boxCount;
    // The count has already been lowered, so a multiple of k means that the last block has just
    // lost its only box.
    if (cell.boxCount % k == 0) cell.boxes.pop_back();
}

// Undoes file(), and so needs the shape, cell range and grid width to be those in force when the
// volume was filed.
void RayGrid::unfile(int id) {
    Item& it = items_[id];
    if (it.place == Place::Wide) {
        removeFrom(wide_, id);
        if (it.outside) --outsideCount_;
    } else if (it.place == Place::Cells) {
        for (int z = it.z0; z <= it.z1; ++z)
            for (int x = it.x0; x <= it.x1; ++x)
                removeFrom(cells_[static_cast<size_t>(z) * nx_ + x], id);
    }
    it.place = Place::None;
    it.outside = false;
}

// Chooses a new origin, cell size and extent from the live volumes, then files them all again.
void RayGrid::rebuild() {
    dirty_ = false;
    wide_.clear();
    outsideCount_ = 0;
    for (Cell& c : cells_) c.clear();
    builtFor_ = live_;
    float bx0 = INFINITY, bz0 = INFINITY, bx1 = -INFINITY, bz1 = -INFINITY;
    std::vector<float> footprints;
    footprints.reserve(live_);
    for (const Item& it : items_) {
        if (!it.present) continue;
        const VolumeGeometry& g = it.geo;
        // One NaN or infinity makes the sum non-finite. Such a volume has no say in the size of
        // the grid, and file() puts it in the wide list.
        if (!std::isfinite(g.boundsMin.x + g.boundsMin.z + g.boundsMax.x + g.boundsMax.z)) continue;
        bx0 = std::min(bx0, g.boundsMin.x);
        bz0 = std::min(bz0, g.boundsMin.z);
        bx1 = std::max(bx1, g.boundsMax.x);
        bz1 = std::max(bz1, g.boundsMax.z);
        footprints.push_back(
            std::max(g.boundsMax.x - g.boundsMin.x, g.boundsMax.z - g.boundsMin.z));
    }
    if (footprints.empty()) {
        // With no usable bounds there are no cells. file() then treats every volume as outside,
        // and walk() returns at once.
        nx_ = nz_ = 0;
        cells_.clear();
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].present) file(static_cast<int>(i));
        return;
    }
    // The median keeps a few huge volumes from making all cells coarse: footprints 1, 1, 2, 2 and
    // 100 give 2.
    auto mid = footprints.begin() + footprints.size() / 2;
    std::nth_element(footprints.begin(), mid, footprints.end());
    float width = bx1 - bx0, depth = bz1 - bz0;
    float cell = std::clamp(*mid * kCellPerVolume, kMinCell, kMaxCell);
    // Room for volumes to move a little before they leave the grid.
    float margin = std::max(cell, 0.1f * std::max(width, depth));
    width += 2 * margin;
    depth += 2 * margin;
    // Limits the grid to about kMaxCells, even if that exceeds kMaxCell. An area of 4096 by 4096
    // needs an edge of at least 8, which gives 512 by 512 cells.
    cell = std::max(cell, std::sqrt(width * depth / kMaxCells));
    cell_ = cell;
    invCell_ = 1.0f / cell;
    minX_ = bx0 - margin;
    minZ_ = bz0 - margin;
    nx_ = std::max(1, static_cast<int>(std::ceil(width * invCell_)));
    nz_ = std::max(1, static_cast<int>(std::ceil(depth * invCell_)));
    cells_.resize(static_cast<size_t>(nx_) * nz_);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].present) file(static_cast<int>(i));
}

void RayGrid::beginQuery() {
    // Rebuilding only here lets any number of edits between two queries share one rebuild.
    if (dirty_) rebuild();
    // When the counter wraps round, old stamps could match new query numbers, so they are cleared
    // and counting resumes at 1.
    if (++query_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_ = 1;
    }
}

// Calls `visit` for each cell under the ray, in the order the ray crosses them, with the distance
// at which the ray leaves that cell. The walk ends when `visit` returns false, the ray ends or the
// grid does.
template <typename Visit>
void RayGrid::walk(Vec3 o, Vec3 d, Vec3 inv, float maxDistance, Visit&& visit) const {
    if (nx_ == 0) return;
    int cx, cz;
    float t1 = maxDistance;
    const float gx = (o.x - minX_) * invCell_, gz = (o.z - minZ_) * invCell_;
    if (gx >= 0 && gz >= 0 && gx < static_cast<float>(nx_) && gz < static_cast<float>(nz_)) {
        // The usual case, a ray from over the grid: its first cell needs no division, so
        // the first tests need not wait for `inv`. Leaving the grid ends the walk below.
        cx = std::min(static_cast<int>(gx), nx_ - 1);
        cz = std::min(static_cast<int>(gz), nz_ - 1);
    } else {
        // Clip the ray to the grid's rectangle. `inv` comes from safeInverse: no divisions
        // here, and a level direction component gives huge (never NaN) distances.
        const float xa = (minX_ - o.x) * inv.x, xb = (minX_ + nx_ * cell_ - o.x) * inv.x;
        const float za = (minZ_ - o.z) * inv.z, zb = (minZ_ + nz_ * cell_ - o.z) * inv.z;
        const float t0 = std::max({0.0f, std::min(xa, xb), std::min(za, zb)});
        t1 = std::min({maxDistance, std::max(xa, xb), std::max(za, zb)});
        if (!(t0 <= t1)) return;
        // Rounding can put the entry point just beyond the edge of the grid, hence the clamp.
        cx = std::clamp(floorToInt((o.x + d.x * t0 - minX_) * invCell_), 0, nx_ - 1);
        cz = std::clamp(floorToInt((o.z + d.z * t0 - minZ_) * invCell_), 0, nz_ - 1);
    }
    const bool east = inv.x > 0, north = inv.z > 0;
    const int stepX = east ? 1 : -1, stepZ = north ? 1 : -1;
    // Distance to the next cell border on each axis. With the grid starting at 0, cells of 2, o.x
    // = 3 and inv.x = 2, the border at 4 is 2 away and later ones follow every 4. A level
    // component gives a huge distance, so that axis is not stepped.
    float nextX = (minX_ + (cx + (east ? 1 : 0)) * cell_ - o.x) * inv.x;
    float nextZ = (minZ_ + (cz + (north ? 1 : 0)) * cell_ - o.z) * inv.z;
    const float deltaX = cell_ * std::fabs(inv.x), deltaZ = cell_ * std::fabs(inv.z);
    for (;;) {
        const float exit = std::min(nextX, nextZ);
        if (!visit(cells_[static_cast<size_t>(cz) * nx_ + cx], exit)) return;
        // Tested after the visit, because the cell in which the ray ends still has to be searched.
        if (exit > t1) return;
        // Step along x or z; selects rather than branches (the choice is a coin toss).
        const bool alongX = nextX < nextZ;
        cx += alongX ? stepX : 0;
        cz += alongX ? 0 : stepZ;
        nextX += alongX ? deltaX : 0.0f;
        nextZ += alongX ? 0.0f : deltaZ;
        // As unsigned, an index of -1 becomes a huge number, so one comparison per axis covers
        // both edges.
        if (static_cast<unsigned>(cx) >= static_cast<unsigned>(nx_) ||
            static_cast<unsigned>(cz) >= static_cast<unsigned>(nz_))
            return;
    }
}

bool RayGrid::raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, bool triggers,
                      Hit& hit) {
    beginQuery();
    bool found = false;
    float best = maxDistance;
    uint32_t bestOrder = 0;
    // The closest so far: a box lane (its normal is worked out at the end from the block)
    // or a round volume with its normal.
    const BoxLanes* bestBlock = nullptr;
    int bestLane = 0, bestAxis = 0, bestId = -1;
    float bestSign = 0;
    Vec3 bestNormal{};
    // `found` comes first because `best` starts as maxDistance: a first hit at exactly that
    // distance must not lose a tie against nothing. Later ties go to the volume registered
    // earlier.
    auto better = [&](float t, uint32_t order) {
        return !found || t < best || (t == best && order <= bestOrder);
    };
    const uint32_t q = query_;
    const Vec3 inv = safeInverse(dir);
    const BoxLanes::Ray lanes = BoxLanes::makeRay(origin, dir, layerMask, triggers);
    auto testCell = [&](const Cell& cell) {
        // Boxes carry no stamp, so one that spans several cells may be tested again. It then gives
        // the same distance and order, which changes nothing.
        for (const BoxLanes& block : cell.boxes) {
            BoxLanes::F4 entry, sign;
            BoxLanes::I4 axis;
            for (unsigned bits = block.raycast(lanes, best, entry, axis, sign); bits;
                 bits &= bits - 1) {
                const int l = std::countr_zero(bits);
                // The block was tested against `best` as it stood before this loop, and an earlier
                // lane may have lowered it since.
                if (!better(entry[l], block.order[l])) continue;
                found = true;
                best = entry[l];
                bestOrder = block.order[l];
                bestBlock = &block;
                bestLane = l;
                bestAxis = axis[l];
                bestSign = sign[l];
            }
        }
        for (int id : cell.round) {
            if (stamp_[id] == q) continue;
            // Stamped before the tests: they cover the whole volume, not just its part in this
            // cell, and `best` only shrinks, so a rejection holds for the rest of the query.
            stamp_[id] = q;
            const Hot& h = hot_[id];
            if (!passes(h, layerMask, triggers) || !rayMeetsBounds(origin, inv, h.lo, h.hi, best))
                continue;
            const Item& it = items_[id];
            float t;
            Vec3 n;
            if (!it.geo.raycast(origin, dir, best, t, n) || !better(t, it.order)) continue;
            found = true;
            best = t;
            bestOrder = it.order;
            // Marks the winner as a round volume; otherwise the result below would be read from a
            // box lane.
            bestBlock = nullptr;
            bestId = id;
            bestNormal = n;
        }
    };
    // Wide volumes are in no cell, so they are tested separately. Going first, a hit here can
    // shorten the walk.
    if (wide_.boxCount || !wide_.round.empty()) testCell(wide_);
    walk(origin, dir, inv, maxDistance, [&](const Cell& cell, float exit) {
        testCell(cell);
        // A hit beyond this cell is not yet final. If a long volume is entered at 9 and the cell
        // ends at 4, another volume in a later cell may still be nearer.
        return !(found && best <= exit);
    });
    if (!found) return false;
    hit.distance = best;
    if (bestBlock) {
        const BoxLanes& b = *bestBlock;
        hit.id = b.id[bestLane];
        hit.normal =
            Vec3{b.ax[bestAxis][bestLane], b.ay[bestAxis][bestLane], b.az[bestAxis][bestLane]} *
            bestSign;
    } else {
        hit.id = bestId;
        hit.normal = bestNormal;
    }
    return true;
}

// Every hit counts here, so the distance limit stays fixed and the walk is never cut short by a
// hit.
void RayGrid::raycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask,
                         bool triggers, std::vector<Hit>& out) {
    out.clear();
    beginQuery();
    const uint32_t q = query_;
    auto test = [&](int id) {
        if (stamp_[id] == q) return;
        stamp_[id] = q;
        if (!passes(hot_[id], layerMask, triggers)) return;
        const Item& it = items_[id];
        Hit h;
        if (it.geo.raycast(origin, dir, maxDistance, h.distance, h.normal)) {
            h.id = id;
            out.push_back(h);
        }
    };
    wide_.forEachId(test);
    walk(origin, dir, safeInverse(dir), maxDistance, [&](const Cell& cell, float) {
        cell.forEachId(test);
        return true;
    });
    // Cells yield hits in filing order and a volume can be entered several cells later, so the
    // list has to be sorted.
    std::sort(out.begin(), out.end(), [this](const Hit& a, const Hit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return items_[a.id].order < items_[b.id].order;
    });
}

void RayGrid::overlapSphere(Vec3 point, float radius, float tolerance, uint32_t layerMask,
                            bool triggers, std::vector<int>& out) {
    out.clear();
    beginQuery();
    const uint32_t q = query_;
    auto test = [&](int id) {
        if (stamp_[id] == q) return;
        stamp_[id] = q;
        const Item& it = items_[id];
        // The full pass below also runs over ids that have been erased, hence the check for
        // presence.
        if (!it.present || !passes(hot_[id], layerMask, triggers)) return;
        if (it.geo.overlapsSphere(point, radius, tolerance)) out.push_back(id);
    };
    wide_.forEachId(test);
    if (nx_ > 0) {
        // The tolerance widens the cell range as well, or a volume that just touches the sphere
        // from a neighbouring cell would be missed.
        float reach = radius + tolerance;
        float fx0 = std::floor((point.x - reach - minX_) * invCell_),
              fx1 = std::floor((point.x + reach - minX_) * invCell_);
        float fz0 = std::floor((point.z - reach - minZ_) * invCell_),
              fz1 = std::floor((point.z + reach - minZ_) * invCell_);
        // Clamping happens before the casts to int, so a huge radius cannot overflow them. A
        // sphere wholly beside the grid leaves an empty range.
        fx0 = std::max(fx0, 0.0f);
        fz0 = std::max(fz0, 0.0f);
        fx1 = std::min(fx1, static_cast<float>(nx_ - 1));
        fz1 = std::min(fz1, static_cast<float>(nz_ - 1));
        if (fx0 <= fx1 && fz0 <= fz1) {
            // A sphere over 30 by 30 cells with 200 live volumes takes the direct pass, as 900
            // cells would cost more to visit.
            if ((fx1 - fx0 + 1) * (fz1 - fz0 + 1) > static_cast<float>(live_)) {
                // A sphere over most of the grid: every volume once is cheaper.
                for (size_t i = 0; i < items_.size(); ++i) test(static_cast<int>(i));
            } else {
                for (int z = static_cast<int>(fz0); z <= static_cast<int>(fz1); ++z)
                    for (int x = static_cast<int>(fx0); x <= static_cast<int>(fx1); ++x)
                        cells_[static_cast<size_t>(z) * nx_ + x].forEachId(test);
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [this](int a, int b) { return items_[a].order < items_[b].order; });
}

}  // namespace engine
