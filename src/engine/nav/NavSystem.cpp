/*
 * Joins the tiled mesh, the Detour crowd that walks agents over it, and the registered components,
 * which are held as plain pointers. rebuild() makes the mesh first and then a crowd bound to it.
 * An agent's slot_ is its index in that crowd and -1 while unplaced, so slots are cleared whenever
 * the crowd is replaced. place() hands out a slot, setDestination() plans a path at once, and
 * onNavigation() carries positions from entities to the crowd and back. lastWritten_ holds the
 * position last seen or written here, which is how a move made by other code is noticed.
 */
#include "engine/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBlock.h"
#include "engine/nav/NavLink.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"

namespace engine {

namespace {

constexpr int kMaxPath = 250;             // below the crowd's corridor size
constexpr float kArriveDistance = 0.05f;  // closest an agent is asked to come
constexpr float kJumpDistance = 2.0f;     // a direct move longer than this is a jump
// Half sizes of the search box for path ends, also used by wide placement.
const Vec3 kDestinationExtents{5, 5, 5};

Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

std::string describe(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

// Area masks are matched against polygon flags, of which Detour has 16 bits. A mask of -1 becomes
// 0xffff and so accepts a polygon with at least one flag set.
dtQueryFilter filterForMask(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// Compares with the box as it was carved, so small moves below the tolerance add up until they
// count.
bool boxMoved(const NavMesh::Box& a, const NavMesh::Box& b, float tolerance) {
    return (a.center - b.center).magnitude() > tolerance ||
           (a.halfExtents - b.halfExtents).magnitude() > tolerance ||
           Quat::angle(a.rotation, b.rotation) > 1.0f;
}

}  // namespace

NavSystem::NavSystem(World& world) : world_(world) {}

// Clears the slots and handles first, so no component keeps an index into the crowd or tile cache
// that goes away here.
NavSystem::~NavSystem() {
    for (NavAgent* a : agents_) a->slot_ = -1;
    for (NavObstacle* o : obstacles_) o->handle_ = 0;
    dtFreeCrowd(crowd_);
}

NavSystem& NavSystem::of(World& world) {
    if (NavSystem* s = world.system<NavSystem>()) return *s;
    return world.addSystem<NavSystem>(world);
}

// ---------------------------------------------------------------- building

bool NavSystem::rebuild() {
    // Agents keep where they are going; they are placed again on the new mesh.
    std::vector<std::pair<NavAgent*, bool>> hadPath;
    // The path state must be read before the crowd is freed, since agentHasPath() looks it up
    // there through the slot.
    for (NavAgent* a : agents_) {
        hadPath.emplace_back(a, agentHasPath(*a));
        a->slot_ = -1;
    }
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    // Cleared up front so that every early return below leaves the system without a mesh, and the
    // calls that test this flag do nothing.
    hasMesh_ = false;
    for (NavObstacle* o : obstacles_) o->handle_ = 0;

    std::vector<NavMesh::Box> walkable, blocks;
    const std::vector<NavSurface*> surfaces = world_.findObjectsOfType<NavSurface>();
    for (NavSurface* s : surfaces)
        walkable.push_back(NavMesh::boxOf(s->transform(), s->center, s->size));
    if (!surfacesFit(surfaces, walkable)) return false;
    for (NavBlock* b : world_.findObjectsOfType<NavBlock>())
        blocks.push_back(NavMesh::boxOf(b->transform(), b->center, b->size));
    if (walkable.empty()) {
        if (!agents_.empty())
            Log::warn("navigation: no NavSurface in the scene, so its agents cannot move");
        return false;
    }
    std::string error;
    if (!mesh_.build(settings, walkable, blocks, currentLinks(), error)) {
        Log::error("navigation mesh: " + error);
        return false;
    }
    // The build has just taken currentLinks(), so there is no link change left to pass on.
    linksDirty_ = false;
    hasMesh_ = true;
    // Room for at least twice the present agents, in powers of two from 64: 40 agents need 80, so
    // the capacity becomes 128.
    int capacity = 64;
    while (capacity < static_cast<int>(agents_.size()) * 2) capacity *= 2;
    makeCrowd(capacity);
    // All handles are 0 here, so every registered obstacle is carved, and the update then applies
    // it. Both come before agents are placed, or an agent could be put on ground that is about to
    // be cut away.
    syncObstacles();
    mesh_.update();
    // Destinations are planned again from scratch because the old corridors referred to polygons
    // of the old mesh.
    for (auto [a, path] : hadPath) {
        Vec3 dest = a->destination_;
        if (place(*a, a->transform().position()) && path) setDestination(*a, dest);
    }
    return true;
}

namespace {
// The source prefix is left out when the component has none, so the text starts with the component
// itself.
std::string placeOf(const NavSurface& s) {
    std::string where = s.source();
    return (where.empty() ? "" : where + ": ") + "NavSurface on \"" + s.entity().path() + "\"";
}
}  // namespace

// Checks each surface alone first, so that a single oversized one is named by itself, and then all
// of them together. Two small surfaces can each pass and still be too far apart for one mesh.
bool NavSystem::surfacesFit(const std::vector<NavSurface*>& surfaces,
                            const std::vector<NavMesh::Box>& boxes) const {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    size_t lowest[3] = {0, 0, 0}, highest[3] = {0, 0, 0};
    for (size_t i = 0; i < boxes.size(); ++i) {
        Vec3 l, h;
        NavMesh::boundsOf(boxes[i], l, h);
        if (std::string why = NavMesh::checkSpan(l, h, settings); !why.empty()) {
            Log::error(placeOf(*surfaces[i]) + ": " + why);
            return false;
        }
        // Steps over k = 1: only x and z are tracked, along with the index of the surface that set
        // each extreme, for the message below.
        for (int k = 0; k < 3; k += 2) {
            if (l[k] < lo[k]) lo[k] = l[k], lowest[k] = i;
            if (h[k] > hi[k]) hi[k] = h[k], highest[k] = i;
        }
    }
    std::string why = NavMesh::checkSpan(lo, hi, settings);
    if (why.empty()) return true;
    // Name the two surfaces farthest apart along the longer side.
    int k = hi.x - lo.x >= hi.z - lo.z ? 0 : 2;
    Log::error(placeOf(*surfaces[lowest[k]]) + " and " + placeOf(*surfaces[highest[k]]) +
               " together: " + why);
    return false;
}

// Replaces the crowd and leaves slot_ values alone, so callers must clear them before and place
// the agents again after. On failure crowd_ is null and hasMesh_ is false, which stops navigation
// until the next rebuild.
void NavSystem::makeCrowd(int capacity) {
    dtFreeCrowd(crowd_);
    crowd_ = dtAllocCrowd();
    capacity_ = capacity;
    // The crowd is set up for a largest agent radius, so this takes the biggest of 1, twice the
    // build radius and the agents' own. A build radius of 0.4 gives 0.8, so 1 is used unless some
    // agent is wider.
    float maxRadius = std::max(1.0f, settings.agentRadius * 2);
    for (NavAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius);
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_.detour())) {
        Log::error("navigation: could not set up the crowd of agents");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        hasMesh_ = false;
        return;
    }
    // Starts from Detour's defaults and changes four values. Set 0 is the one paramsOf() selects
    // for every agent.
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &p);
    // A new crowd has default filters. Writing the masks back at the same indices keeps the
    // numbers given out by filterFor() valid across crowds.
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        *crowd_->getEditableFilter(static_cast<int>(i)) = filterForMask(filterMasks_[i]);
}

// Gives each distinct mask one filter index, shared by all agents that use it. Entries are not
// removed, so an index keeps its meaning. Without a crowd the mask is only noted, and makeCrowd()
// installs it later.
int NavSystem::filterFor(int areaMask) {
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == areaMask) return static_cast<int>(i);
    if (filterMasks_.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) {
        tooManyFilters_.error([] {
            return "navigation: more than " + std::to_string(DT_CROWD_MAX_QUERY_FILTER_TYPE) +
                   " different agent area masks; the extra ones use the first";
        });
        return 0;
    }
    filterMasks_.push_back(areaMask);
    int index = static_cast<int>(filterMasks_.size() - 1);
    if (crowd_) *crowd_->getEditableFilter(index) = filterForMask(areaMask);
    return index;
}

// Needs a live crowd and a placed agent; callers check the slot first.
const dtQueryFilter& NavSystem::filterOf(const NavAgent& a) const {
    return *crowd_->getFilter(crowd_->getAgent(a.slot_)->params.queryFilterType);
}

// Half sizes of the box searched around an agent being placed. With a radius of 0.4 and a height
// of 1.8 this is 1.6 sideways and 2 up and down.
Vec3 NavSystem::placeExtents() const {
    float r = std::max(1.0f, settings.agentRadius * 4);
    return {r, std::max(2.0f, settings.agentHeight), r};
}

std::vector<Vec3> NavSystem::pathCorners(Vec3 from, Vec3 to, int areaMask) const {
    if (!hasMesh_) return {};
    return mesh_.pathCorners(from, to, filterForMask(areaMask), kDestinationExtents);
}

std::optional<Vec3> NavSystem::samplePosition(Vec3 p, float maxDistance, int areaMask) const {
    if (!hasMesh_ || maxDistance <= 0) return std::nullopt;
    auto found = mesh_.nearest(p, {maxDistance, maxDistance, maxDistance}, filterForMask(areaMask));
    // The search covers a box, whose corners lie farther off than maxDistance. With a limit of 2,
    // a point 1.5 away in both x and z is inside the box but 2.12 away, so it is refused.
    if (!found || Vec3::distance(*found, p) > maxDistance) return std::nullopt;
    return found;
}

// ---------------------------------------------------------------- obstacles and links

void NavSystem::addObstacle(NavObstacle& o) {
    obstacles_.push_back(&o);
    // Without a mesh the obstacle is only listed; rebuild() carves it later through
    // syncObstacles().
    if (hasMesh_) {
        o.carved_ = NavMesh::boxOf(o.transform(), o.center, o.size);
        o.handle_ = mesh_.addObstacle(o.carved_);
        obstaclesDirty_ = true;
    }
}

void NavSystem::removeObstacle(NavObstacle& o) {
    // Only an obstacle that was really carved changes the mesh. The flag lets setDestination()
    // bring the mesh up to date before it plans.
    if (o.handle_) obstaclesDirty_ = true;
    mesh_.removeObstacle(o.handle_);
    o.handle_ = 0;
    std::erase(obstacles_, &o);
}

void NavSystem::syncObstacles() {
    if (!hasMesh_) return;
    // Half a cell of movement is let pass, as each carving rebuilds the tiles it touches. With
    // cells of 0.3, a shift of 0.1 leaves the carving where it is.
    const float tolerance = settings.cellSize * 0.5f;
    for (NavObstacle* o : obstacles_) {
        NavMesh::Box box = NavMesh::boxOf(o->transform(), o->center, o->size);
        // A handle of 0 means nothing is carved, so such an obstacle is tried again on each call,
        // moved or not.
        if (o->handle_ && !boxMoved(box, o->carved_, tolerance)) continue;
        mesh_.removeObstacle(o->handle_);
        o->carved_ = box;
        o->handle_ = mesh_.addObstacle(box);
    }
}

// A link without length is reported but still listed. currentLinks() skips it for as long as its
// ends coincide, so it joins the mesh once they are moved apart.
void NavSystem::addLink(NavLink& l) {
    if (Vec3::distance(l.worldStart(), l.worldEnd()) < 1e-4f)
        Log::error("navigation link on \"" + l.entity().path() +
                   "\" has no start and end points apart; it is left out");
    links_.push_back(&l);
    linksDirty_ = true;
}

void NavSystem::removeLink(NavLink& l) {
    std::erase(links_, &l);
    linksDirty_ = true;
}

// Ids count the links kept, from 1 and without gaps: if the second of three has no length, the
// others get 1 and 2. An id can therefore change when another link comes or goes.
std::vector<NavMesh::Link> NavSystem::currentLinks() const {
    std::vector<NavMesh::Link> out;
    for (const NavLink* l : links_) {
        NavMesh::Link link{l->worldStart(), l->worldEnd(),
                           l->radius,       l->bidirectional,
                           l->area,         static_cast<unsigned int>(out.size() + 1)};
        if (Vec3::distance(link.start, link.end) < 1e-4f) continue;  // reported when enabled
        if (link.area < 0 || link.area >= NavArea::Count) link.area = NavArea::Link;
        out.push_back(link);
    }
    return out;
}

void NavSystem::syncLinks() {
    if (!hasMesh_) return;
    auto now = currentLinks();
    // Comparing by value catches links whose entity moved or whose fields were edited, since
    // neither sets the flag.
    if (!linksDirty_ && now == mesh_.links()) return;
    linksDirty_ = false;
    mesh_.setLinks(std::move(now));
}

// ---------------------------------------------------------------- agents

void NavSystem::addAgent(NavAgent& a) {
    agents_.push_back(&a);
    // An agent that finds no mesh or no ground here stays listed with slot -1, and onNavigation()
    // tries again each step.
    if (hasMesh_) place(a, a.transform().position());
}

void NavSystem::removeAgent(NavAgent& a) {
    unplace(a);
    std::erase(agents_, &a);
}

// The rest of the path along the corners the crowd found in this step (from the
// agent's new position); far when the path's end is not among them yet.
static float cornerDistance(const dtCrowdAgent& ag) {
    // Without corners the straight distance to the target stands in.
    if (ag.ncorners == 0) return dtVdist(ag.npos, ag.targetPos);
    // A huge value keeps the agent from counting as arrived or near the end while the end is out
    // of sight.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return 1e30f;
    float d = dtVdist(ag.npos, ag.cornerVerts);
    for (int i = 1; i < ag.ncorners; ++i)
        d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    return d;
}

// Near the end of its path an agent steers straight at it: the crowd's avoidance
// would keep it a radius from the mesh edge, where the mesh already keeps its
// clearance, and it would never reach an end at the edge. Other agents still
// push it aside.
static bool nearPathEnd(const dtCrowdAgent& ag, float stoppingDistance) {
    // With a stopping distance of 0 and a radius of 0.5, avoidance is dropped once less than 2 of
    // the path is left.
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
           cornerDistance(ag) < stoppingDistance + ag.params.radius * 4;
}

// Turns the component's fields into crowd parameters. Negative speeds become 0 and sizes are at
// least 0.01. A stopped agent gets a top speed of 0 rather than losing its path, so it can go on
// later.
static dtCrowdAgentParams paramsOf(const NavAgent& a, int filter) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = a.isStopped ? 0.0f : std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Separation goes too, so an agent without avoidance is not steered away from its neighbours
    // either.
    if (!a.obstacleAvoidance) p.updateFlags &= ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION);
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = static_cast<unsigned char>(filter);
    p.userData = const_cast<NavAgent*>(&a);
    return p;
}

// Puts an unplaced agent on the mesh point nearest its feet, which lie baseOffset below the
// entity's position. It does not restore a path; callers that want one kept save it and call
// setDestination() after. A full crowd is replaced by one of twice the capacity.
bool NavSystem::place(NavAgent& a, Vec3 at, bool wide) {
    if (!hasMesh_ || !crowd_) return false;
    const int filter = filterFor(a.areaMask);
    auto p = mesh_.nearest(at - Vec3::up() * a.baseOffset,
                           wide ? kDestinationExtents : placeExtents(), *crowd_->getFilter(filter));
    if (!p) {
        a.offMesh_.warn([&] {
            return "navigation: agent \"" + a.entity().path() + "\" at " + describe(at) +
                   " is not near the navigation mesh";
        });
        return false;
    }
    dtCrowdAgentParams params = paramsOf(a, filter);
    int slot = crowd_->addAgent(&p->x, &params);
    if (slot < 0) {
        // Full: a crowd twice the size, with every agent placed again.
        std::vector<std::tuple<NavAgent*, Vec3, bool, Vec3>> keep;
        // Everything is read from the old crowd before makeCrowd() frees it. The crowd's own
        // positions are kept, so the other agents do not jump.
        for (NavAgent* other : agents_)
            if (other->slot_ >= 0)
                keep.emplace_back(other, vec(crowd_->getAgent(other->slot_)->npos),
                                  agentHasPath(*other), other->destination_);
        // The old indices mean nothing in the new crowd, and should makeCrowd() fail the agents
        // are left properly unplaced.
        for (auto& k : keep) std::get<0>(k)->slot_ = -1;
        makeCrowd(capacity_ * 2);
        if (!crowd_) return false;
        for (auto& [other, pos, path, dest] : keep) {
            dtCrowdAgentParams op = paramsOf(*other, filterFor(other->areaMask));
            other->slot_ = crowd_->addAgent(&pos.x, &op);
            if (path) setDestination(*other, dest);
        }
        slot = crowd_->addAgent(&p->x, &params);
        if (slot < 0) return false;
    }
    a.slot_ = slot;
    // Takes the entity's position as it is, not the mesh point, so that the difference between
    // them is not taken for a direct move.
    a.lastWritten_ = a.transform().position();
    a.offMesh_.reset();
    return true;
}

// Drops the agent's corridor and target with its slot, so the path state has to be read before
// this call.
void NavSystem::unplace(NavAgent& a) {
    if (a.slot_ >= 0 && crowd_) crowd_->removeAgent(a.slot_);
    a.slot_ = -1;
}

// A path still being requested or queued counts as one. No target, a failed request and plain
// velocity steering do not.
bool NavSystem::agentHasPath(const NavAgent& a) const {
    if (a.slot_ < 0 || !crowd_) return false;
    switch (crowd_->getAgent(a.slot_)->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return true;
        default:
            return false;
    }
}

// Plans in this call instead of through the crowd's path queue, so the path and the remaining
// distance are there at once. destination_ receives the point really headed for, which can differ
// from the requested target.
bool NavSystem::setDestination(NavAgent& a, Vec3 target) {
    if (a.slot_ < 0 || !crowd_) return false;
    // A link or an obstacle switched on or off this frame counts for a path
    // planned now (a door opened and a walk out through it asked for at once).
    if (linksDirty_ || obstaclesDirty_) {
        syncLinks();
        mesh_.update();
        obstaclesDirty_ = false;
    }
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
    const dtQueryFilter& filter = filterOf(a);
    dtNavMeshQuery* q = mesh_.query();
    dtPolyRef endRef = 0;
    auto end = mesh_.nearest(target, kDestinationExtents, filter, &endRef);
    // Nothing of the agent was touched yet, so it goes on with the path it had.
    if (!end) {
        Log::warn("navigation: agent \"" + a.entity().path() + "\": no walkable ground near " +
                  describe(target));
        return false;
    }
    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
        // Crossing a link: the crowd plans from its far end.
        crowd_->requestMoveTarget(a.slot_, endRef, &end->x);
        a.destination_ = *end;
        return true;
    }
    // A rebuilt tile gives its polygons new references, so the corridor's first one may be out of
    // date, or the filter may no longer accept it. The agent is then set on the nearest polygon
    // that it does accept.
    dtPolyRef startRef = ag->corridor.getFirstPoly();
    if (!q->isValidPolyRef(startRef, &filter)) {
        auto here = mesh_.nearest(vec(ag->npos), placeExtents(), filter, &startRef);
        if (!here) return false;
        dtVcopy(ag->npos, &here->x);
        ag->corridor.reset(startRef, &here->x);
    }
    dtPolyRef path[kMaxPath];
    int n = 0;
    q->findPath(startRef, endRef, ag->npos, &end->x, &filter, path, &n, kMaxPath);
    if (n == 0) return false;
    Vec3 goal = *end;
    // When the target cannot be reached, findPath() ends at the polygon it found nearest to it.
    // The goal becomes the point of that polygon closest to the target, so the agent walks as far
    // as it can.
    if (path[n - 1] != endRef) q->closestPointOnPoly(path[n - 1], &end->x, &goal.x, nullptr);
    ag->corridor.setCorridor(&goal.x, path, n);
    // Makes the crowd gather the nearby walls again instead of using those cached for the old
    // corridor.
    ag->boundary.reset();
    ag->partial = path[n - 1] != endRef;
    ag->targetRef = path[n - 1];
    dtVcopy(ag->targetPos, &goal.x);
    // No queued request belongs to this path. Together with the VALID state below, this makes the
    // crowd follow the corridor as one it had planned itself.
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    a.destination_ = goal;
    return true;
}

// Also clears the velocities, so the agent stops on the spot rather than braking over the next
// steps. It keeps its slot.
void NavSystem::resetPath(NavAgent& a) {
    if (a.slot_ < 0 || !crowd_) return;
    crowd_->resetMoveTarget(a.slot_);
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
}

float NavSystem::remaining(const NavAgent& a, int maxCorners) const {
    if (!agentHasPath(a)) return 0;
    const dtCrowdAgent* ag = crowd_->getAgent(a.slot_);
    Vec3 pos = vec(ag->npos), target = vec(ag->targetPos);
    // While the crowd is still planning there is no corridor to measure, so the straight distance
    // is given.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0)
        return Vec3::distance(pos, target);
    std::vector<float> pts(static_cast<size_t>(maxCorners) * 3);
    std::vector<unsigned char> flags(static_cast<size_t>(maxCorners));
    int count = 0;
    mesh_.query()->findStraightPath(&pos.x, ag->corridor.getTarget(), ag->corridor.getPath(),
                                    ag->corridor.getPathCount(), pts.data(), flags.data(), nullptr,
                                    &count, maxCorners);
    if (count == 0) return Vec3::distance(pos, target);
    float total = 0;
    Vec3 prev = pos;
    // Sums the legs from corner to corner: an agent at 0 with corners at 3 and 7 on a line has 3 +
    // 4 = 7 left.
    for (int i = 0; i < count; ++i) {
        Vec3 c = vec(&pts[static_cast<size_t>(i) * 3]);
        total += Vec3::distance(prev, c);
        prev = c;
    }
    // maxCorners ran out before the end, so the rest is taken as a straight line. The result can
    // then be shorter than the real path.
    if (!(flags[static_cast<size_t>(count - 1)] & DT_STRAIGHTPATH_END))
        total += Vec3::distance(prev, vec(ag->corridor.getTarget()));
    return total;
}

// Expects a placed agent. Moves the crowd's agent after its entity when other code has changed the
// position since lastWritten_.
void NavSystem::keepHandMoveOnMesh(NavAgent& a) {
    Vec3 now = a.transform().position();
    if ((now - a.lastWritten_).sqrMagnitude() < 1e-10f) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) return;  // the crowd carries it over a link
    const dtQueryFilter& filter = filterOf(a);
    Vec3 target = now - Vec3::up() * a.baseOffset;
    Vec3 from = vec(ag->npos);
    // Only the horizontal distance decides between step and jump, so a change of height alone does
    // not count as a jump.
    const float step = std::hypot(target.x - from.x, target.z - from.z);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID || step > kJumpDistance ||
        !mesh_.query()->isValidPolyRef(ag->corridor.getFirstPoly(), &filter)) {
        // A jump rather than a step: start again from the nearest mesh point.
        const bool path = agentHasPath(a);
        const Vec3 dest = a.destination_;
        unplace(a);
        if (place(a, now) && path) setDestination(a, dest);
        return;
    }
    // Slides the corridor's start over the mesh towards the new point, so a step into a wall ends
    // at the mesh edge and the path is kept. afterCrowdStep() then writes that position back to
    // the entity.
    ag->corridor.movePosition(&target.x, mesh_.query(), &filter);
    dtVcopy(ag->npos, ag->corridor.getPos());
}

void NavSystem::afterCrowdStep(NavAgent& a, float dt) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
        // Its ground was carved away under it (a door closed on it): nearest ground.
        const bool path = agentHasPath(a);
        const Vec3 dest = a.destination_;
        const Vec3 at = vec(ag->npos);
        unplace(a);
        if (!place(a, at)) return;
        if (path) setDestination(a, dest);
        // place() gave the agent a new slot and may have replaced the whole crowd, so the old
        // pointer must not be used again.
        ag = crowd_->getEditableAgent(a.slot_);
    }
    // Arrival is tested only while walking on a finished path. A stopping distance of 0 still ends
    // the path within 0.05, as the exact point may never be hit.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->state == DT_CROWDAGENT_STATE_WALKING &&
        cornerDistance(*ag) <= std::max(a.stoppingDistance, kArriveDistance))
        resetPath(a);

    Transform& t = a.transform();
    const Vec3 placed = vec(ag->npos) + Vec3::up() * a.baseOffset;
    const Vec3 moved = placed - a.lastWritten_;
    t.setPosition(placed);
    // Reads the position back instead of storing `placed`, so a rounding in the transform is not
    // seen as a direct move in the next step.
    a.lastWritten_ = t.position();

    if (!a.updateRotation || a.angularSpeed <= 0 || dt <= 0) return;
    // The crowd carries an agent over a link without giving it a velocity, so the heading comes
    // from the distance covered. The check above has ruled out a dt of 0.
    Vec3 v = ag->state == DT_CROWDAGENT_STATE_OFFMESH ? moved / dt : vec(ag->vel);
    v.y = 0;
    // Below 0.01 units a second the direction means little, so the agent keeps its heading.
    if (v.sqrMagnitude() < 1e-4f) return;
    t.setRotation(
        Quat::rotateTowards(t.rotation(), Quat::lookRotation(v.normalized()), a.angularSpeed * dt));
}

void NavSystem::onSceneUnloading(Scene&) {
    // The next scene builds its own mesh; until then nothing is placed.
    for (NavAgent* a : agents_) a->slot_ = -1;
    for (NavObstacle* o : obstacles_) o->handle_ = 0;
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    hasMesh_ = false;
}

void NavSystem::onNavigation(float dt) {
    if (!hasMesh_ || !crowd_) return;
    syncLinks();
    syncObstacles();
    mesh_.update();
    obstaclesDirty_ = false;
    // Works on a copy of the list, so the loop does not depend on agents_ staying unchanged while
    // agents are placed and moved.
    for (NavAgent* a : std::vector<NavAgent*>(agents_)) {
        if (a->slot_ < 0) {
            place(*a, a->transform().position());
            continue;
        }
        const dtCrowdAgent* ag = crowd_->getAgent(a->slot_);
        dtCrowdAgentParams p = paramsOf(*a, filterFor(a->areaMask));
        // Decided anew each step, so avoidance comes back as soon as a new destination lies
        // farther off.
        if (nearPathEnd(*ag, a->stoppingDistance)) p.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
        const dtCrowdAgentParams& c = ag->params;
        // Passes on only real differences, which lets fields such as speed or radius be edited at
        // any time without a setter.
        if (p.radius != c.radius || p.height != c.height || p.maxSpeed != c.maxSpeed ||
            p.maxAcceleration != c.maxAcceleration || p.queryFilterType != c.queryFilterType ||
            p.updateFlags != c.updateFlags)
            crowd_->updateAgentParameters(a->slot_, &p);
        keepHandMoveOnMesh(*a);
    }
    // With a dt of 0 the crowd stands still, but the loop below still writes positions, so direct
    // moves are kept on the mesh during a pause too.
    if (dt > 0) crowd_->update(dt, nullptr);
    for (NavAgent* a : std::vector<NavAgent*>(agents_))
        if (a->slot_ >= 0) afterCrowdStep(*a, dt);
}

}  // namespace engine
