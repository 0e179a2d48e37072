#pragma once
// The navigation service of a world: builds the level's mesh when a scene loads
// (from the NavSurface, NavBlock, NavLink and NavObstacle components that are
// live then), keeps obstacles and links in step with their entities, and moves
// the NavAgents in step 7 of the frame. Registers the driver's "navpath" command.
//
// Order of the agent step: obstacle and link changes are carved into the mesh;
// direct moves of agent entities are kept on the surface; the crowd moves the
// agents; entities are placed and turned; arrivals end their paths.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/core/WorldSystem.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavMesh.h"
#include "engine/services/Log.h"

class dtCrowd;
class dtQueryFilter;

namespace engine {

class NavAgent;
class NavLink;
class NavObstacle;
class NavSurface;
class World;

class NavSystem : public WorldSystem {
  public:
    explicit NavSystem(World& world);
    ~NavSystem() override;
    // The world's navigation system, added on first use.
    static NavSystem& of(World& world);

    // Used by the next build.
    NavBuildSettings settings;

    // Builds the mesh from the live marking components; agents are placed again.
    // False (with a log line) when nothing is walkable: agents then stay unplaced.
    bool rebuild();
    bool hasMesh() const { return hasMesh_; }
    const NavMesh& mesh() const { return mesh_; }
    // Corners of the path between the mesh points nearest the two points, for
    // agents of `areaMask`; empty without a mesh or when a point is off it.
    std::vector<Vec3> pathCorners(Vec3 from, Vec3 to, int areaMask = -1) const;
    // The mesh point nearest `p` within `maxDistance`, if any.
    std::optional<Vec3> samplePosition(Vec3 p, float maxDistance, int areaMask = -1) const;

    void onSceneLoaded(Scene&) override { rebuild(); }
    void onSceneUnloading(Scene&) override;
    void onNavigation(float dt) override;

  private:
    friend class NavAgent;
    friend class NavObstacle;
    friend class NavLink;

    void addAgent(NavAgent& a);
    void removeAgent(NavAgent& a);
    void addObstacle(NavObstacle& o);
    void removeObstacle(NavObstacle& o);
    void addLink(NavLink& l);
    void removeLink(NavLink& l);

    // `wide` searches as far as destinations do (warps).
    bool place(NavAgent& a, Vec3 at, bool wide = false);
    void unplace(NavAgent& a);
    bool setDestination(NavAgent& a, Vec3 target);
    void resetPath(NavAgent& a);
    float remaining(const NavAgent& a, int maxCorners) const;
    bool agentHasPath(const NavAgent& a) const;
    void syncObstacles();
    void syncLinks();
    void keepHandMoveOnMesh(NavAgent& a);
    void afterCrowdStep(NavAgent& a, float dt);
    void makeCrowd(int capacity);
    // False (after one error naming the surface and its file line) when the ground
    // is too big to build.
    bool surfacesFit(const std::vector<NavSurface*>& surfaces,
                     const std::vector<NavMesh::Box>& boxes) const;
    int filterFor(int areaMask);
    const dtQueryFilter& filterOf(const NavAgent& a) const;
    std::vector<NavMesh::Link> currentLinks() const;
    Vec3 placeExtents() const;

    World& world_;
    NavMesh mesh_;
    bool hasMesh_ = false;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    std::vector<int> filterMasks_;  // crowd filter index -> area mask
    LogOnce tooManyFilters_;
    std::vector<NavAgent*> agents_;
    std::vector<NavObstacle*> obstacles_;
    std::vector<NavLink*> links_;
    bool linksDirty_ = false;
    bool obstaclesDirty_ = false;  // an obstacle came or went since the mesh was updated
};

}  // namespace engine
