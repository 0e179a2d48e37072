#pragma once
// The query structure behind ray casts and sphere overlaps: a uniform grid over the
// ground plane (x/z) whose cells list the volumes whose bounds reach into them, walked
// cell by cell along a ray (closest hits first, so a short ray stops after a few cells)
// with exact ray-box / ray-sphere / ray-capsule tests. Levels are mostly static volumes
// and rays are short (obstacle probes, sight lines), which is what this is fitted to;
// Bullet's general ray test is over thirty times slower for them (bench_physics).
//
// Boxes, most of a level, are kept in each cell as four-wide blocks (BoxLanes) that a
// ray tests exactly four at a time, with no per-box bounds check and no mark against
// testing a box twice: a second test of a box that spans two cells gives the same
// answer and cannot change the closest hit. Spheres and capsules sit in a plain list
// per cell behind a bounds check and a visited mark.
//
// Volumes are patched in place as they move, appear or go; the grid is rebuilt (sizes
// and bounds chosen anew) on the next query when the volume count has changed a lot or
// too many volumes have left its bounds. Volumes spanning many cells, or lying outside
// the bounds, sit in a short list that every query tests. Not thread-safe: queries mark
// visited volumes in the grid itself.
#include <cstdint>
#include <vector>

#include "engine/physics/BoxLanes.h"
#include "engine/physics/VolumeGeometry.h"

namespace engine {

class RayGrid {
  public:
    struct Hit {
        int id = -1;
        float distance = 0;
        Vec3 normal{};
    };

    // Adds volume `id` (a small non-negative integer) or replaces its data. `order` breaks
    // ties and orders overlap results.
    void set(int id, const VolumeGeometry& geometry, uint32_t layerBit, bool trigger,
             uint32_t order);
    void erase(int id);
    bool contains(int id) const {
        return id >= 0 && id < static_cast<int>(items_.size()) && items_[id].present;
    }
    size_t size() const { return live_; }

    // Closest hit within maxDistance (unit `dir`); equal distances go to the lower order.
    bool raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, bool triggers,
                 Hit& hit);
    // Every hit within maxDistance, nearest first.
    void raycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, bool triggers,
                    std::vector<Hit>& out);
    // Ids of the volumes within radius + tolerance of `point`, by order.
    void overlapSphere(Vec3 point, float radius, float tolerance, uint32_t layerMask, bool triggers,
                       std::vector<int>& out);

    // For benchmarks and tests.
    int cellsX() const { return nx_; }
    int cellsZ() const { return nz_; }
    float cellSize() const { return cell_; }
    size_t wideCount() const { return wide_.boxCount + wide_.round.size(); }

  private:
    enum class Place : uint8_t { None, Cells, Wide };
    struct Item {
        VolumeGeometry geo;
        uint32_t order = 0;
        bool present = false;
        bool outside = false;  // filed as wide because it left the grid's bounds
        Place place = Place::None;
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    };

    // What every query reads first, kept apart from the shapes so the rejections that
    // most tests end in stay in cache: filter flags and the bounds, padded a little so
    // rounding never rejects a volume the exact test would accept.
    struct Hot {
        Vec3 lo{}, hi{};
        uint32_t layerBit = 0;  // 0 while absent: no mask selects it
        uint32_t trigger = 0;
    };
    bool passes(const Hot& h, uint32_t layerMask, bool triggers) const {
        return (h.layerBit & layerMask) && (triggers || !h.trigger);
    }

    // The volumes filed under one cell (or the wide list).
    struct Cell {
        std::vector<BoxLanes> boxes;  // packed from the front, four to a block
        size_t boxCount = 0;
        std::vector<int> round;  // spheres and capsules
        template <typename F>
        void forEachId(F&& f) const {
            for (size_t i = 0; i < boxCount; ++i)
                f(boxes[i / BoxLanes::kLanes].id[i % BoxLanes::kLanes]);
            for (int id : round) f(id);
        }
        void clear() {
            boxes.clear();
            boxCount = 0;
            round.clear();
        }
    };

    void addTo(Cell& cell, int id);
    void removeFrom(Cell& cell, int id);
    void rebuild();
    void file(int id);
    void unfile(int id);
    void beginQuery();
    // Walks the cells along the ray from 0 to maxDistance; `visit(cell, exitDistance)`
    // returns false to stop.
    template <typename Visit>
    void walk(Vec3 origin, Vec3 dir, Vec3 inverseDir, float maxDistance, Visit&& visit) const;

    std::vector<Item> items_;
    std::vector<Hot> hot_;
    std::vector<Cell> cells_;
    Cell wide_;
    std::vector<uint32_t> stamp_;
    uint32_t query_ = 0;
    size_t live_ = 0;
    size_t builtFor_ = 0;
    size_t outsideCount_ = 0;
    bool dirty_ = true;
    float minX_ = 0, minZ_ = 0, cell_ = 1, invCell_ = 1;
    int nx_ = 0, nz_ = 0;
};

}  // namespace engine
