#include "engine/physics/RayGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kWideCells = 256;       // a volume over more cells than this is tested by every query
constexpr int kMaxCells = 512 * 512;  // the grid grows coarser rather than larger
constexpr float kCellPerVolume = 1.0f;  // cell edge relative to a typical volume's footprint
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
    const float nx = (lo.x - o.x) * inv.x, fx = (hi.x - o.x) * inv.x;
    const float ny = (lo.y - o.y) * inv.y, fy = (hi.y - o.y) * inv.y;
    const float nz = (lo.z - o.z) * inv.z, fz = (hi.z - o.z) * inv.z;
    const float t0 =
        greater(greater(lesser(nx, fx), lesser(ny, fy)), greater(lesser(nz, fz), 0.0f));
    const float t1 =
        lesser(lesser(greater(nx, fx), greater(ny, fy)), lesser(greater(nz, fz), maxDistance));
    return t0 <= t1;
}

// floor() for cell indices: a library call on plain x86-64, this is two instructions.
// Values beyond the int range do not occur (callers clamp or have clipped the ray).
inline int floorToInt(float v) {
    const int i = static_cast<int>(v);
    return i - (static_cast<float>(i) > v ? 1 : 0);
}

// 1 / d per axis, with a zero component taken as a tiny positive one so that no 0 * inf
// (NaN) can arise in the slab tests.
inline Vec3 safeInverse(Vec3 d) {
    auto inv = [](float v) { return 1.0f / (v == 0 ? 1e-30f : v); };
    return {inv(d.x), inv(d.y), inv(d.z)};
}
constexpr float kMinCell = 0.25f, kMaxCell = 64.0f;
}  // namespace

void RayGrid::set(int id, const VolumeGeometry& geometry, uint32_t layerBit, bool trigger,
                  uint32_t order) {
    if (id < 0) return;
    if (id >= static_cast<int>(items_.size())) {
        items_.resize(id + 1);
        hot_.resize(id + 1);
        stamp_.resize(id + 1, 0);
    }
    Item& it = items_[id];
    if (it.present) {
        if (!dirty_) unfile(id);
    } else {
        it.present = true;
        ++live_;
        if (live_ > 2 * builtFor_ + 8) dirty_ = true;
    }
    it.geo = geometry;
    it.order = order;
    Vec3 pad{kBoundsPad, kBoundsPad, kBoundsPad};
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
    if (builtFor_ > 32 && live_ < builtFor_ / 4) dirty_ = true;
}

void RayGrid::file(int id) {
    Item& it = items_[id];
    it.outside = false;
    const VolumeGeometry& g = it.geo;
    float fx0 = std::floor((g.boundsMin.x - minX_) * invCell_),
          fx1 = std::floor((g.boundsMax.x - minX_) * invCell_);
    float fz0 = std::floor((g.boundsMin.z - minZ_) * invCell_),
          fz1 = std::floor((g.boundsMax.z - minZ_) * invCell_);
    bool inside = nx_ > 0 && fx0 >= 0 && fz0 >= 0 && fx1 < nx_ && fz1 < nz_;  // false for NaN too
    if (!inside || (fx1 - fx0 + 1) * (fz1 - fz0 + 1) > kWideCells) {
        it.place = Place::Wide;
        wide_.push_back(id);
        if (!inside) {
            it.outside = true;
            if (++outsideCount_ > 8 + live_ / 16) dirty_ = true;
        }
        return;
    }
    it.place = Place::Cells;
    it.x0 = static_cast<int>(fx0);
    it.x1 = static_cast<int>(fx1);
    it.z0 = static_cast<int>(fz0);
    it.z1 = static_cast<int>(fz1);
    for (int z = it.z0; z <= it.z1; ++z)
        for (int x = it.x0; x <= it.x1; ++x) cells_[static_cast<size_t>(z) * nx_ + x].push_back(id);
}

void RayGrid::unfile(int id) {
    Item& it = items_[id];
    auto drop = [id](std::vector<int>& list) {
        auto pos = std::find(list.begin(), list.end(), id);
        if (pos == list.end()) return;
        *pos = list.back();
        list.pop_back();
    };
    if (it.place == Place::Wide) {
        drop(wide_);
        if (it.outside) --outsideCount_;
    } else if (it.place == Place::Cells) {
        for (int z = it.z0; z <= it.z1; ++z)
            for (int x = it.x0; x <= it.x1; ++x) drop(cells_[static_cast<size_t>(z) * nx_ + x]);
    }
    it.place = Place::None;
    it.outside = false;
}

void RayGrid::rebuild() {
    dirty_ = false;
    wide_.clear();
    outsideCount_ = 0;
    for (auto& c : cells_) c.clear();
    builtFor_ = live_;
    float bx0 = INFINITY, bz0 = INFINITY, bx1 = -INFINITY, bz1 = -INFINITY;
    std::vector<float> footprints;
    footprints.reserve(live_);
    for (const Item& it : items_) {
        if (!it.present) continue;
        const VolumeGeometry& g = it.geo;
        if (!std::isfinite(g.boundsMin.x + g.boundsMin.z + g.boundsMax.x + g.boundsMax.z)) continue;
        bx0 = std::min(bx0, g.boundsMin.x);
        bz0 = std::min(bz0, g.boundsMin.z);
        bx1 = std::max(bx1, g.boundsMax.x);
        bz1 = std::max(bz1, g.boundsMax.z);
        footprints.push_back(
            std::max(g.boundsMax.x - g.boundsMin.x, g.boundsMax.z - g.boundsMin.z));
    }
    if (footprints.empty()) {
        nx_ = nz_ = 0;
        cells_.clear();
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].present) file(static_cast<int>(i));
        return;
    }
    auto mid = footprints.begin() + footprints.size() / 2;
    std::nth_element(footprints.begin(), mid, footprints.end());
    float width = bx1 - bx0, depth = bz1 - bz0;
    float cell = std::clamp(*mid * kCellPerVolume, kMinCell, kMaxCell);
    // Room for volumes to move a little before they leave the grid.
    float margin = std::max(cell, 0.1f * std::max(width, depth));
    width += 2 * margin;
    depth += 2 * margin;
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
    if (dirty_) rebuild();
    if (++query_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        query_ = 1;
    }
}

template <typename Visit>
void RayGrid::walk(Vec3 o, Vec3 d, Vec3 inv, float maxDistance, Visit&& visit) const {
    if (nx_ == 0) return;
    // Clip the ray to the grid's rectangle. `inv` comes from safeInverse: no divisions
    // here, and a level direction component gives huge (never NaN) distances.
    const float xa = (minX_ - o.x) * inv.x, xb = (minX_ + nx_ * cell_ - o.x) * inv.x;
    const float za = (minZ_ - o.z) * inv.z, zb = (minZ_ + nz_ * cell_ - o.z) * inv.z;
    const float t0 = std::max({0.0f, std::min(xa, xb), std::min(za, zb)});
    const float t1 = std::min({maxDistance, std::max(xa, xb), std::max(za, zb)});
    if (!(t0 <= t1)) return;
    int cx = std::clamp(floorToInt((o.x + d.x * t0 - minX_) * invCell_), 0, nx_ - 1);
    int cz = std::clamp(floorToInt((o.z + d.z * t0 - minZ_) * invCell_), 0, nz_ - 1);
    const bool east = inv.x > 0, north = inv.z > 0;
    const int stepX = east ? 1 : -1, stepZ = north ? 1 : -1;
    float nextX = (minX_ + (cx + (east ? 1 : 0)) * cell_ - o.x) * inv.x;
    float nextZ = (minZ_ + (cz + (north ? 1 : 0)) * cell_ - o.z) * inv.z;
    const float deltaX = cell_ * std::fabs(inv.x), deltaZ = cell_ * std::fabs(inv.z);
    for (;;) {
        const float exit = std::min(nextX, nextZ);
        if (!visit(cells_[static_cast<size_t>(cz) * nx_ + cx], exit)) return;
        if (exit > t1) return;
        // Step along x or z; selects rather than branches (the choice is a coin toss).
        const bool alongX = nextX < nextZ;
        cx += alongX ? stepX : 0;
        cz += alongX ? 0 : stepZ;
        nextX += alongX ? deltaX : 0.0f;
        nextZ += alongX ? 0.0f : deltaZ;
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
    const uint32_t q = query_;
    const Vec3 inv = safeInverse(dir);
    auto test = [&](int id) {
        if (stamp_[id] == q) return;
        stamp_[id] = q;
        const Hot& h = hot_[id];
        if (!passes(h, layerMask, triggers) || !rayMeetsBounds(origin, inv, h.lo, h.hi, best))
            return;
        const Item& it = items_[id];
        float t;
        Vec3 n;
        if (!it.geo.raycast(origin, dir, best, t, n)) return;
        if (found && (t > best || (t == best && it.order > bestOrder))) return;
        found = true;
        best = t;
        bestOrder = it.order;
        hit.id = id;
        hit.distance = t;
        hit.normal = n;
    };
    for (int id : wide_) test(id);
    walk(origin, dir, inv, maxDistance, [&](const std::vector<int>& cell, float exit) {
        for (int id : cell) test(id);
        return !(found && best <= exit);
    });
    return found;
}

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
    for (int id : wide_) test(id);
    walk(origin, dir, safeInverse(dir), maxDistance, [&](const std::vector<int>& cell, float) {
        for (int id : cell) test(id);
        return true;
    });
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
        if (!it.present || !passes(hot_[id], layerMask, triggers)) return;
        if (it.geo.overlapsSphere(point, radius, tolerance)) out.push_back(id);
    };
    for (int id : wide_) test(id);
    if (nx_ > 0) {
        float reach = radius + tolerance;
        float fx0 = std::floor((point.x - reach - minX_) * invCell_),
              fx1 = std::floor((point.x + reach - minX_) * invCell_);
        float fz0 = std::floor((point.z - reach - minZ_) * invCell_),
              fz1 = std::floor((point.z + reach - minZ_) * invCell_);
        fx0 = std::max(fx0, 0.0f);
        fz0 = std::max(fz0, 0.0f);
        fx1 = std::min(fx1, static_cast<float>(nx_ - 1));
        fz1 = std::min(fz1, static_cast<float>(nz_ - 1));
        if (fx0 <= fx1 && fz0 <= fz1) {
            if ((fx1 - fx0 + 1) * (fz1 - fz0 + 1) > static_cast<float>(live_)) {
                // A sphere over most of the grid: every volume once is cheaper.
                for (size_t i = 0; i < items_.size(); ++i) test(static_cast<int>(i));
            } else {
                for (int z = static_cast<int>(fz0); z <= static_cast<int>(fz1); ++z)
                    for (int x = static_cast<int>(fx0); x <= static_cast<int>(fx1); ++x)
                        for (int id : cells_[static_cast<size_t>(z) * nx_ + x]) test(id);
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [this](int a, int b) { return items_[a].order < items_[b].order; });
}

}  // namespace engine
