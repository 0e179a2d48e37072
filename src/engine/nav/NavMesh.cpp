/*
 * Builds a tiled navigation mesh from oriented boxes with Recast and Detour, then changes and
 * queries it. build() rasterizes each tile into layers on several threads, stores them in a tile
 * cache and turns them into mesh tiles on the calling thread. Obstacles and links change later:
 * addObstacle(), removeObstacle() and setLinks() record the change, and update() rebuilds the
 * tiles concerned. LinkProcess runs whenever a tile is built and supplies area flags and links, so
 * it must hold the current links by then. Queries find the nearest mesh point or the corners of a
 * path.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/services/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavArea.h"

namespace engine {

namespace {

// Used twice: build() sizes the tile cache with it, and rasterizeTile() stores no more layers than
// this for one tile.
constexpr int kMaxLayersPerTile = 8;
// Limits both the polygons in a path and the corners returned for it.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxQueryNodes = 4096;
// Bounds the loop in update(), so one call ends even if the cache still has work.
constexpr int kMaxUpdateSteps = 4096;

// Tile layers are small and short-lived here: stored as they are.
struct StoreAsIs final : dtTileCacheCompressor {
    // Raw storage never grows the data, so a buffer of the input's size is enough.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Gives every tile its polygon areas and flags, and the links as off-mesh connections.
struct LinkProcess final : dtTileCacheMeshProcess {
    // Parallel arrays in the layout Detour expects: entry i of each belongs to link i, except that
    // verts holds six floats per link, start then end.
    std::vector<float> verts, radii;
    std::vector<unsigned char> dirs, areas;
    std::vector<unsigned short> flags;
    std::vector<unsigned int> ids;

    // Replaces the whole list. Tiles already built keep their old connections until they are built
    // again.
    void set(const std::vector<NavMesh::Link>& links) {
        verts.clear(), radii.clear(), dirs.clear(), areas.clear(), flags.clear(), ids.clear();
        for (const auto& l : links) {
            for (Vec3 p : {l.start, l.end}) verts.insert(verts.end(), {p.x, p.y, p.z});
            radii.push_back(l.radius);
            dirs.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
            areas.push_back(static_cast<unsigned char>(l.area));
            flags.push_back(NavArea::flagOf(l.area));
            ids.push_back(l.id);
        }
    }

    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // The tile cache marks plain ground with its own constant, 63. Left alone it would
            // give 63 % 16 = 15 and so flag bit 15, which is not the bit of Walkable.
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = NavArea::Walkable;
            polyFlags[i] = NavArea::flagOf(polyAreas[i] % NavArea::Count);
        }
        // Each tile is offered the full list; Detour stores a connection only in the tile that
        // contains its start.
        params->offMeshConCount = static_cast<int>(ids.size());
        if (ids.empty()) return;
        // Detour gets pointers into these vectors, not copies, so set() must not run while a tile
        // is being built.
        params->offMeshConVerts = verts.data();
        params->offMeshConRad = radii.data();
        params->offMeshConDir = dirs.data();
        params->offMeshConAreas = areas.data();
        params->offMeshConFlags = flags.data();
        params->offMeshConUserID = ids.data();
    }
};

// Keeps Recast's first error; tiles are rasterized on worker threads, so the
// message is logged later by the caller.
class RecastLog final : public rcContext {
  public:
    // Logging must be on for doLog() to be called; the timers are not needed.
    RecastLog() : rcContext(true) { enableTimer(false); }
    std::string firstError;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError = msg;
    }
};

// The bits of the index choose the signs: 1 is +x, 2 is +y, 4 is +z. Corner 5 is thus +x, -y, +z.
std::array<Vec3, 8> corners(const NavMesh::Box& b) {
    std::array<Vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1 ? 1.f : -1.f) * b.halfExtents.x, (i & 2 ? 1.f : -1.f) * b.halfExtents.y,
                   (i & 4 ? 1.f : -1.f) * b.halfExtents.z};
        out[i] = b.center + b.rotation * local;
    }
    return out;
}

// Touching edges count as overlap. Height is ignored because tiles split the level only across the
// ground.
bool overlapsXZ(Vec3 lo, Vec3 hi, const float* bmin, const float* bmax) {
    return lo.x <= bmax[0] && hi.x >= bmin[0] && lo.z <= bmax[2] && hi.z >= bmin[2];
}

// The box's faces as triangles wound outwards, so Recast sees the top as ground.
// A flat box (a plane) is only its top face.
void boxTriangles(const NavMesh::Box& b, std::vector<float>& verts, std::vector<int>& tris) {
    // Each row goes round one face by corner index. Row 3 is 2, 3, 7, 6, the four corners with bit
    // 2 set, hence the top in the box's own frame.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    auto c = corners(b);
    const bool flat = b.halfExtents.y <= 1e-4f;
    // All boxes share one vertex list, so indices start after the vertices already there: 0 for
    // the first box, 8 for the second.
    const int base = static_cast<int>(verts.size() / 3);
    for (Vec3 p : c) verts.insert(verts.end(), {p.x, p.y, p.z});
    for (int f = 0; f < 6; ++f) {
        if (flat && f != 3) continue;  // face 3 holds the +y corners
        const int* q = kFaces[f];
        for (auto [i, j, k] : {std::array{q[0], q[1], q[2]}, std::array{q[0], q[2], q[3]}}) {
            Vec3 n = Vec3::Cross(c[j] - c[i], c[k] - c[i]);
            // From the box centre to the triangle's middle, which points outwards for any face of
            // a solid box.
            Vec3 out = (c[i] + c[j] + c[k]) * (1.0f / 3.0f) - b.center;
            // In a flat box that vector lies in the plane itself and its dot product with the
            // normal is about zero, so the box's up axis decides instead.
            if (flat) out = b.rotation * Vec3::up();
            // Swapping two corners reverses the winding and with it the normal.
            if (Vec3::dot(n, out) < 0) std::swap(j, k);
            tris.insert(tris.end(), {base + i, base + j, base + k});
        }
    }
}

// Frees a Recast object on every way out of rasterizeTile(), including the early failures. Copying
// is deleted because two owners would free it twice.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

// Smallest power of two not below v, for example 48 gives 64; 1 or less gives 1.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Number of bits needed to count v values, rounded up: 64 gives 6 and 65 gives 7.
int log2i(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

}  // namespace

// The tile cache keeps pointers to these helpers, so they must outlive it. The destructor ensures
// that by calling clear() before the members are destroyed.
struct NavMesh::Parts {
    StoreAsIs compressor;
    dtTileCacheAlloc alloc;
    LinkProcess process;
};

// What a tile is built from, with each box's bounds worked out once.
struct NavMesh::TileInput {
    // References to the caller's lists, which must stay unchanged until the workers are joined.
    // Bounds i belongs to box i of the matching list.
    const std::vector<Box>& walkable;
    const std::vector<Box>& blocks;
    std::vector<std::pair<Vec3, Vec3>> walkableBounds, blockBounds;
};

// The layers of one tile, ready for the tile cache.
struct NavMesh::TileJob {
    int tx = 0, tz = 0;
    // Detour-allocated blocks with their sizes. The job owns them until addTile() accepts them;
    // otherwise build() has to free them.
    std::vector<std::pair<unsigned char*, int>> layers;
    std::string error;
};

NavMesh::Box NavMesh::boxOf(const Transform& t, Vec3 center, Vec3 size) {
    // A negative scale would give negative extents, so the signs are dropped below; a box is the
    // same shape when mirrored.
    Vec3 s = Vec3::scale(size, t.lossyScale());
    return {t.transformPoint(center), Vec3{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)} * 0.5f,
            t.rotation()};
}

void NavMesh::boundsOf(const Box& b, Vec3& lo, Vec3& hi) {
    // Starts inside out, so the first corner replaces both limits.
    lo = {1e30f, 1e30f, 1e30f};
    hi = {-1e30f, -1e30f, -1e30f};
    for (Vec3 c : corners(b))
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
}

std::string NavMesh::checkSpan(Vec3 lo, Vec3 hi, const NavBuildSettings& s) {
    // In double: the tile counts of a hostile size overflow an int.
    const double tileWorld = double(s.tileSize) * s.cellSize;
    const double width = double(hi.x) - lo.x, depth = double(hi.z) - lo.z;
    // At least one tile each way, so ground without width still gets a tile. With the default 7.2
    // m tiles, 20 x 10 m needs 3 x 2 = 6.
    const double tiles = std::max(1.0, std::ceil(width / tileWorld)) *
                         std::max(1.0, std::ceil(depth / tileWorld));
    if (tiles <= kMaxTiles) return {};
    char text[256];
    std::snprintf(text, sizeof text,
                  "walkable ground of %.6g x %.6g m needs %.6g navigation tiles of %.3g m; "
                  "a level's navigation holds at most %.0f",
                  width, depth, tiles, tileWorld, kMaxTiles);
    return text;
}

NavMesh::NavMesh() : parts_(std::make_unique<Parts>()) {}

NavMesh::~NavMesh() {
    clear();
}

// Returns to the unbuilt state, also after a failed build. Zero tile counts make markTileAt()
// ignore every point, and the null pointers make the queries return empty results.
void NavMesh::clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(navMesh_);
    query_ = nullptr;
    cache_ = nullptr;
    navMesh_ = nullptr;
    dirtyTiles_.clear();
    tilesX_ = tilesZ_ = 0;
}

// Drops the old mesh first, so a failed build leaves none at all. On failure `error` holds the
// reason.
bool NavMesh::build(const NavBuildSettings& s, const std::vector<Box>& walkable,
                    const std::vector<Box>& blocks, std::vector<Link> links, std::string& error) {
    clear();
    settings_ = s;
    if (walkable.empty()) {
        error = "nothing is marked walkable (no NavSurface)";
        return false;
    }
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Box& b : walkable) {
        Vec3 l, h;
        boundsOf(b, l, h);
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], l[k]), hi[k] = std::max(hi[k], h[k]);
    }
    // Must pass before the tile counts are cast to int below.
    if (error = checkSpan(lo, hi, s); !error.empty()) return false;
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    tilesX_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / tileWorld)));
    tilesZ_ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / tileWorld)));
    // The lowest corner of all walkable ground is the corner of tile 0, 0; the tile arithmetic in
    // the other methods starts from it.
    origin_[0] = lo.x, origin_[1] = lo.y, origin_[2] = lo.z;
    minY_ = lo.y - 1.0f;
    // Every tile uses the same height range, with room for an agent standing on the highest
    // ground.
    maxY_ = hi.y + s.agentHeight + 1.0f;

    // Each layer takes a slot of its own. For 3 x 2 tiles that is 6 * 8 = 48, rounded up to 64.
    const int maxTiles = nextPow2(tilesX_ * tilesZ_ * kMaxLayersPerTile);
    // Detour's 32-bit polygon references leave 22 bits for tile and polygon index together. 64
    // slots take 6 bits and leave 16 for polygons; the cap of 14 keeps at least 8 for them.
    const int tileBits = std::min(log2i(maxTiles), 14);
    const int polyBits = 22 - tileBits;

    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, origin_);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = tcp.height = s.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = s.maxSimplificationError;
    tcp.maxTiles = maxTiles;
    tcp.maxObstacles = std::max(1, s.maxObstacles);
    cache_ = dtAllocTileCache();
    if (!cache_ ||
        dtStatusFailed(cache_->init(&tcp, &parts_->alloc, &parts_->compressor, &parts_->process))) {
        error = "could not set up the navigation tile cache";
        clear();
        return false;
    }

    dtNavMeshParams np{};
    dtVcopy(np.orig, origin_);
    np.tileWidth = np.tileHeight = tileWorld;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    navMesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    if (!navMesh_ || dtStatusFailed(navMesh_->init(&np)) || !query_ ||
        dtStatusFailed(query_->init(navMesh_, kMaxQueryNodes))) {
        error = "could not set up the navigation mesh";
        clear();
        return false;
    }

    links_ = std::move(links);
    // Has to come before the tiles are built at the end, since that is when the links are read.
    parts_->process.set(links_);
    TileInput input{walkable, blocks, {}, {}};
    for (auto [list, bounds] :
         {std::pair{&walkable, &input.walkableBounds}, std::pair{&blocks, &input.blockBounds}})
        for (const Box& b : *list) {
            Vec3 l, h;
            boundsOf(b, l, h);
            bounds->emplace_back(l, h);
        }
    // Tiles are independent until they enter the cache: rasterize them in parallel.
    std::vector<TileJob> jobs(static_cast<size_t>(tilesX_ * tilesZ_));
    for (size_t i = 0; i < jobs.size(); ++i)
        jobs[i].tx = static_cast<int>(i) % tilesX_, jobs[i].tz = static_cast<int>(i) / tilesX_;
    // Each worker claims the next index atomically, so no tile is done twice and each job is
    // written by a single thread.
    std::atomic<size_t> next{0};
    auto work = [&] {
        // One log per worker, so that firstError is not shared between threads.
        RecastLog ctx;
        for (size_t i; (i = next++) < jobs.size();) rasterizeTile(input, ctx, jobs[i]);
    };
    // hardware_concurrency() may return 0 when it is unknown; the clamp turns that into one
    // worker.
    const size_t workers =
        std::min<size_t>(jobs.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is a worker too.
    for (size_t i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    bool ok = true;
    for (TileJob& job : jobs)
        for (auto [data, size] : job.layers) {
            if (ok && !job.error.empty()) error = job.error, ok = false;
            // With this flag the cache takes over the block once addTile() succeeds. After a
            // failure, here or in an earlier tile, the block still belongs to us and is freed
            // below.
            if (ok &&
                dtStatusFailed(cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                error = "could not store a navigation tile", ok = false;
            }
            if (!ok) dtFree(data);
        }
    // The loop above sees an error only in jobs that have layers; this one finds tiles that failed
    // before producing any.
    for (TileJob& job : jobs)
        if (ok && !job.error.empty()) error = job.error, ok = false;
    if (!ok) {
        clear();
        return false;
    }
    for (int tz = 0; tz < tilesZ_; ++tz)
        for (int tx = 0; tx < tilesX_; ++tx) cache_->buildNavMeshTilesAt(tx, tz, navMesh_);
    return true;
}

// Runs on several threads at once: it reads shared settings and writes only to its own job.
// ctxBase must be a RecastLog, as the cast is unchecked. A tile without ground returns with no
// layers and no error.
void NavMesh::rasterizeTile(const TileInput& in, rcContext& ctxBase, TileJob& job) const {
    RecastLog& ctx = static_cast<RecastLog&>(ctxBase);
    // The worker reuses its log, so an error from its previous tile must not show up in this one.
    ctx.firstError.clear();
    const int tx = job.tx, tz = job.tz;
    std::string& error = job.error;
    auto fail = [&](const char* what) {
        error = ctx.firstError.empty() ? what : std::string(what) + ": " + ctx.firstError;
    };
    const NavBuildSettings& s = settings_;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Headroom rounds up and climb rounds down, so rounding to cells does not let an agent through
    // a lower gap or up a higher step than the settings allow.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    // The small subtraction stops a ratio just above a whole number from costing an extra cell:
    // 0.3 / 0.15 stays 2.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-4f));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Rasterizes a margin round the tile so that erosion at its edge sees the neighbouring ground.
    // With a radius of 2 cells the border is 5, and a 48-cell tile becomes 58 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    // The bounds include the border: with 7.2 m tiles and a border of 0.75 m, tile 1 covers 6.45
    // to 15.15 m from the origin.
    cfg.bmin[0] = origin_[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = minY_;
    cfg.bmin[2] = origin_[2] + tz * tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = origin_[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = maxY_;
    cfg.bmax[2] = origin_[2] + (tz + 1) * tileWorld + cfg.borderSize * cfg.cs;

    std::vector<float> verts;
    std::vector<int> tris;
    for (size_t i = 0; i < in.walkable.size(); ++i) {
        auto [l, h] = in.walkableBounds[i];
        if (overlapsXZ(l, h, cfg.bmin, cfg.bmax)) boxTriangles(in.walkable[i], verts, tris);
    }
    if (tris.empty()) return;  // an empty corner of the level
    // Recast puts a span's top at least one cell above its bottom; lowered by half
    // a cell, flat ground lands on the nearest cell level instead of one above.
    for (size_t i = 1; i < verts.size(); i += 3) verts[i] -= cfg.ch * 0.5f;

    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!hf.p || !rcCreateHeightfield(&ctx, *hf.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                      cfg.cs, cfg.ch)) {
        return fail("out of memory building the navigation mesh");
    }
    const int ntris = static_cast<int>(tris.size() / 3);
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    // Triangles steeper than the limit keep RC_NULL_AREA. They are still rasterized, so they take
    // up space without being ground.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(),
                            static_cast<int>(verts.size() / 3), tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                              areas.data(), ntris, *hf.p, cfg.walkableClimb)) {
        return fail("could not rasterize the walkable surfaces");
    }
    // No ledge filter: the ground is boxes, and shrinking by the agent radius
    // already keeps agents that far from every drop higher than a step.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.p);
    // Removes ground with too little headroom under whatever lies above it.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf.p ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p, *chf.p)) {
        return fail("out of memory building the navigation mesh");
    }
    // Cut-outs before erosion, so agents keep their radius from them too. Ground
    // counts as covered from a head's height below the block up to its top.
    for (size_t k = 0; k < in.blocks.size(); ++k) {
        const Box& b = in.blocks[k];
        auto [l, h] = in.blockBounds[k];
        if (!overlapsXZ(l, h, cfg.bmin, cfg.bmax)) continue;
        float poly[12];
        int i = 0;
        // The footprint is the box's horizontal middle section, taken through its rotation; the
        // height range comes from the bounds instead.
        for (Vec3 local : {Vec3{-1, 0, -1}, Vec3{1, 0, -1}, Vec3{1, 0, 1}, Vec3{-1, 0, 1}}) {
            Vec3 p = b.center +
                     b.rotation * Vec3{local.x * b.halfExtents.x, 0, local.z * b.halfExtents.z};
            poly[i++] = p.x, poly[i++] = p.y, poly[i++] = p.z;
        }
        rcMarkConvexPolyArea(&ctx, poly, 4, l.y - s.agentHeight, h.y, RC_NULL_AREA, *chf.p);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) {
        return fail("could not shrink the walkable area");
    }
    Owned<rcHeightfieldLayerSet, rcFreeHeightfieldLayerSet> lset(rcAllocHeightfieldLayerSet());
    // The border is cut off again here, so the layers cover only the tile itself.
    if (!lset.p ||
        !rcBuildHeightfieldLayers(&ctx, *chf.p, cfg.borderSize, cfg.walkableHeight, *lset.p)) {
        return fail("could not build the navigation layers");
    }
    // Layers beyond the limit are left out, which keeps the total within the slots build()
    // reserved.
    const int nlayers = std::min(lset.p->nlayers, kMaxLayersPerTile);
    for (int i = 0; i < nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset.p->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header keeps cell sizes and coordinates in single bytes, so tileSize has to fit in
        // one; the default 48 does.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&parts_->compressor, &header, layer.heights,
                                                 layer.areas, layer.cons, &data, &size)))
            return fail("could not store a navigation tile");
        // Kept for build(), which adds the layers one after another once all workers have
        // finished.
        job.layers.emplace_back(data, size);
    }
}

int NavMesh::tileCount() const {
    if (!navMesh_) return 0;
    int n = 0;
    // Through a const pointer because Detour makes only the const getTile() public.
    const dtNavMesh* m = navMesh_;
    // Goes over all slots, used or not; a slot without a header is empty. A tile with several
    // layers counts once for each.
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
    return n;
}

// Adds up the polygons of the tiles in use. Detour counts each stored off-mesh connection as a
// polygon, so links are included.
int NavMesh::polygonCount() const {
    if (!navMesh_) return 0;
    int n = 0;
    const dtNavMesh* m = navMesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

// Queues a box to be carved out of the mesh and returns its handle, or 0 when there is no mesh or
// the cache refuses it. The ground changes when update() works off the request.
unsigned int NavMesh::addObstacle(const Box& box) {
    if (!cache_) return 0;
    // The carved box grows by the agent radius: tiles are not shrunk again after carving.
    const float r = settings_.agentRadius;
    float center[3] = {box.center.x, box.center.y, box.center.z};
    float half[3] = {box.halfExtents.x + r, box.halfExtents.y, box.halfExtents.z + r};
    // Ground from a head's height below the box up to its top counts as covered.
    center[1] -= settings_.agentHeight * 0.5f;
    // Lowering the centre and growing the half height by the same amount leaves the top in place
    // and moves only the bottom. A box from 0 to 2 m with a 1.6 m agent covers -1.6 to 2 m.
    half[1] += settings_.agentHeight * 0.5f;
    Vec3 right = box.rotation * Vec3::right();
    // Angle about the vertical axis, read from where the box's right axis points on the ground.
    const float yaw = std::atan2(-right.z, right.x);
    // Square to the axes (most doors and fences) it is carved as a tight box; turned,
    // the tile cache bounds it by a circle, which reaches more tiles.
    const bool square = std::fabs(std::sin(2 * yaw)) < 1e-3f;
    // At a quarter turn the box's x side lies along world z, so the two extents change places; at
    // 0 or 180 degrees they stay.
    if (square && std::fabs(std::sin(yaw)) > 0.5f) std::swap(half[0], half[2]);
    // 1.41 is about the square root of two, so the circle also takes in the corners of a square
    // box.
    const float reachX = square ? half[0] : 1.41f * std::max(half[0], half[2]);
    const float reachZ = square ? half[2] : reachX;
    const float tileWorld = static_cast<float>(settings_.tileSize) * settings_.cellSize;
    // Counts the tiles between both ends, inclusive. With 7.2 m tiles, a centre at 7 m and a reach
    // of 1 m, the ends fall in tiles 0 and 1, which makes 2.
    auto tilesAcross = [&](float c, float o, float r) {
        return static_cast<int>(std::floor((c + r - o) / tileWorld)) -
               static_cast<int>(std::floor((c - r - o) / tileWorld)) + 1;
    };
    if (tilesAcross(center[0], origin_[0], reachX) * tilesAcross(center[2], origin_[2], reachZ) >
        DT_MAX_TOUCHED_TILES)
        Log::warn("navigation obstacle at " + std::to_string(box.center.x) + ", " +
                  std::to_string(box.center.z) + " reaches more than " +
                  std::to_string(DT_MAX_TOUCHED_TILES) +
                  " tiles and is carved from only some of them; split it up");
    float bmin[3] = {center[0] - half[0], center[1] - half[1], center[2] - half[2]};
    float bmax[3] = {center[0] + half[0], center[1] + half[1], center[2] + half[2]};
    dtObstacleRef ref = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        dtStatus st = square ? cache_->addBoxObstacle(bmin, bmax, &ref)
                             : cache_->addBoxObstacle(center, half, yaw, &ref);
        if (dtStatusSucceed(st)) return ref;
        // Only a full request queue is worth a second try; other failures would not be cured by
        // update().
        if (!dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) break;
        update();  // the request queue is full: work it off and try again
    }
    Log::error("navigation obstacle could not be added (more than " +
               std::to_string(settings_.maxObstacles) + " at once?)");
    return 0;
}

// Queues the removal; the ground returns when update() rebuilds the tiles. Handle 0, which
// addObstacle() returns on failure, is ignored.
void NavMesh::removeObstacle(unsigned int handle) {
    if (!cache_ || !handle) return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        dtStatus st = cache_->removeObstacle(handle);
        if (dtStatusSucceed(st) || !dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) return;
        update();
    }
}

void NavMesh::markTileAt(Vec3 p) {
    const float tileWorld = static_cast<float>(settings_.tileSize) * settings_.cellSize;
    // floor() rather than a plain cast, which rounds towards zero: a point just before the origin
    // must give -1 and be rejected, not land in tile 0.
    int tx = static_cast<int>(std::floor((p.x - origin_[0]) / tileWorld));
    int tz = static_cast<int>(std::floor((p.z - origin_[2]) / tileWorld));
    if (tx < 0 || tz < 0 || tx >= tilesX_ || tz >= tilesZ_) return;
    auto key = std::make_pair(tx, tz);
    // Keeps each tile in the list once, so update() does not build it twice for links that share
    // it.
    if (std::find(dirtyTiles_.begin(), dirtyTiles_.end(), key) == dirtyTiles_.end())
        dirtyTiles_.push_back(key);
}

void NavMesh::setLinks(std::vector<Link> links) {
    // The old ends are marked before the list is replaced; otherwise removed links would stay in
    // their tiles. The new ends follow, and the next update() rebuilds both.
    for (const Link& l : links_) markTileAt(l.start), markTileAt(l.end);
    links_ = std::move(links);
    for (const Link& l : links_) markTileAt(l.start), markTileAt(l.end);
    parts_->process.set(links_);
}

// Applies everything queued since the last call and empties the list of dirty tiles. Without a
// mesh it does nothing.
void NavMesh::update() {
    if (!cache_) return;
    bool upToDate = false;
    // One call to the cache rebuilds at most one tile, so it is repeated until the cache reports
    // that it is up to date or the step limit is reached.
    for (int i = 0; i < kMaxUpdateSteps && !upToDate; ++i) cache_->update(0, navMesh_, &upToDate);
    // The cache does not know about changed links, so their tiles are built explicitly.
    for (auto [tx, tz] : dirtyTiles_) cache_->buildNavMeshTilesAt(tx, tz, navMesh_);
    dirtyTiles_.clear();
}

// Searches a box of halfExtents around p for the closest polygon the filter allows. Gives nullopt
// when there is none or no mesh, and leaves *ref untouched then.
std::optional<Vec3> NavMesh::nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& filter,
                                     dtPolyRef* ref) const {
    if (!query_) return std::nullopt;
    dtPolyRef found = 0;
    float out[3];
    // The query reads three floats from the address of x, so x, y and z must lie next to each
    // other in Vec3. It can succeed without finding a polygon, hence the separate test of the
    // reference.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter, &found, out)) ||
        !found)
        return std::nullopt;
    if (ref) *ref = found;
    return Vec3{out[0], out[1], out[2]};
}

// Returns the bends of the path with both end points, or an empty list when either end has no mesh
// within halfExtents. An unreachable target gives a path to the closest place found.
std::vector<Vec3> NavMesh::pathCorners(Vec3 from, Vec3 to, const dtQueryFilter& filter,
                                       Vec3 halfExtents) const {
    dtPolyRef a = 0, b = 0;
    auto start = nearest(from, halfExtents, filter, &a);
    auto end = nearest(to, halfExtents, filter, &b);
    if (!start || !end) return {};
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int n = 0;
    query_->findPath(a, b, &start->x, &end->x, &filter, polys.data(), &n, kMaxPathPolys);
    if (n == 0) return {};
    Vec3 goal = *end;
    // If the path stops short of the target's polygon, its end is moved to the point of the last
    // polygon nearest the target, so the corners stay within the polygons found.
    if (polys[n - 1] != b) query_->closestPointOnPoly(polys[n - 1], &end->x, &goal.x, nullptr);
    std::vector<float> pts(kMaxPathPolys * 3);
    int count = 0;
    // Pulls the path tight through the polygons, leaving points where it has to turn. A path with
    // more corners than the limit is cut off there.
    query_->findStraightPath(&start->x, &goal.x, polys.data(), n, pts.data(), nullptr, nullptr,
                             &count, kMaxPathPolys);
    std::vector<Vec3> out;
    for (int i = 0; i < count; ++i) out.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return out;
}

}  // namespace engine
