#pragma once
// The navigation mesh of a level, built in tiles through Recast and kept in a
// Detour tile cache so that box obstacles can be carved and lifted at run time
// by rebuilding only the tiles they touch. Off-mesh connections (links) are
// added to the tiles that hold their start points.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/nav/NavBuildSettings.h"

class rcContext;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;
typedef unsigned int dtPolyRef;

namespace engine {

class Transform;

class NavMesh {
  public:
    // An oriented box in world space.
    struct Box {
        Vec3 center;
        Vec3 halfExtents;
        Quat rotation;
    };
    // An off-mesh connection in world space.
    struct Link {
        Vec3 start, end;
        float radius = 0.5f;
        bool bidirectional = true;
        int area = 2;
        unsigned int id = 0;
        bool operator==(const Link&) const = default;
    };

    // The box of a marking component: `center` and `size` in the entity's frame.
    static Box boxOf(const Transform& t, Vec3 center, Vec3 size);
    static void boundsOf(const Box& b, Vec3& lo, Vec3& hi);

    // The most tiles a mesh is built of: each keeps up to 8 layers, and the Detour
    // mesh addresses 2^14 of them. About 325 m square with the default cells.
    static constexpr double kMaxTiles = 2048;
    // Why ground spanning `lo` to `hi` is too big to build ("" when it is not):
    // more tiles than kMaxTiles, or bounds that are not numbers.
    static std::string checkSpan(Vec3 lo, Vec3 hi, const NavBuildSettings& settings);

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds the mesh: the tops of `walkable` boxes are ground, the footprints of
    // `blocks` are cut out. False with a message when nothing could be built.
    bool build(const NavBuildSettings& settings, const std::vector<Box>& walkable,
               const std::vector<Box>& blocks, std::vector<Link> links, std::string& error);
    const NavBuildSettings& settings() const { return settings_; }
    int tileCount() const;
    int polygonCount() const;

    // Carves a box until removed; returns 0 (after logging) when it cannot.
    unsigned int addObstacle(const Box& box);
    void removeObstacle(unsigned int handle);
    // Replaces the links; the tiles that hold old or new ones are rebuilt in update().
    void setLinks(std::vector<Link> links);
    const std::vector<Link>& links() const { return links_; }
    // Rebuilds the tiles that obstacle and link changes touched.
    void update();

    dtNavMesh* detour() const { return navMesh_; }
    dtNavMeshQuery* query() const { return query_; }

    // Nearest point on the mesh within `halfExtents` of `p`, and its polygon.
    std::optional<Vec3> nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& filter,
                                dtPolyRef* ref = nullptr) const;
    // Corners of the path from the mesh point nearest `from` to the one nearest `to`
    // (or the closest reachable point); empty when either is off the mesh.
    std::vector<Vec3> pathCorners(Vec3 from, Vec3 to, const dtQueryFilter& filter,
                                  Vec3 halfExtents) const;

  private:
    struct Parts;
    struct TileInput;
    struct TileJob;
    void clear();
    void rasterizeTile(const TileInput& input, rcContext& ctx, TileJob& job) const;
    void markTileAt(Vec3 p);

    NavBuildSettings settings_;
    std::unique_ptr<Parts> parts_;
    dtNavMesh* navMesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtTileCache* cache_ = nullptr;
    std::vector<Link> links_;
    std::vector<std::pair<int, int>> dirtyTiles_;
    float origin_[3] = {0, 0, 0};
    float minY_ = 0, maxY_ = 0;
    int tilesX_ = 0, tilesZ_ = 0;
};

}  // namespace engine
