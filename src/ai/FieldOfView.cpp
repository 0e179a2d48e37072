/*
 * Builds an enemy's view cone as a mesh and keeps the register of targets seen in it. LateUpdate
 * casts a fan of rays, bisects wherever two neighbours disagree, writes the outline into a
 * triangle fan, and then scans for targets with the same pose helper. Names enter the register
 * through the scan and leave it through a delayed call or a direct forget. The map and the name
 * list describe the same set and must change together: the map finds a name, the list keeps the
 * order of registration. Update publishes the result of the previous frame's scan, since scanning
 * comes after it.
 */
#include "ai/FieldOfView.h"

#include <cmath>

#include "ai/EnemyAI.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "flow/GameManager.h"
#include "framework/MusicMgr.h"
#include "player/PlayerControllor.h"

using engine::Vec3;

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kOriginTolerance = 1e-5f;
// A target on the cone's edge is outside it; this margin keeps rounding of the
// angle from letting one exactly on the edge in.
constexpr float kEdgeMargin = 1e-4f;
constexpr const char* kFindSound = "findPlayer";

// Compares squared lengths, so no square root is needed. DrawFieldOfView uses it to drop the zero
// point that edge() returns for a side no sample fell on.
bool isOrigin(Vec3 p) {
    return p.sqrMagnitude() <= kOriginTolerance * kOriginTolerance;
}

// Nearest whole number, halves to the even one.
int roundHalfEven(double x) {
    // Examples: 2.5 has whole 2, which is even, and stays 2; 3.5 has whole 3, which is odd, and
    // becomes 4; 0.5 becomes 0, so a product of exactly one half gives no ray step.
    double whole = std::floor(x);
    const double fraction = x - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return static_cast<int>(whole);
}
}  // namespace

void FieldOfView::Start() {
    viewMesh = std::make_shared<engine::Mesh>();
    viewMesh->name = "View Mesh";
    if (viewMeshFilter) viewMeshFilter->setMesh(viewMesh);
    // With -6 here and a required gap of 6.6 s, the first sound can play only once the game time
    // has passed 0.6 s.
    gap = -6;
    enemyAI = entity().getComponent<EnemyAI>();
}

void FieldOfView::Update() {
    if (GameManager* gm = GameManager::Instance.get()) gm->IsNpcFindPlayer = !targets.empty();
}

void FieldOfView::LateUpdate() {
    DrawFieldOfView();
    FindVisibleTargets();
}

// ---------------------------------------------------------------- rays

int FieldOfView::stepCount() const {
    // Multiplied in double so that rounding works on the product before it is narrowed. 90 degrees
    // at 1 ray per degree gives 90 steps, hence 91 rays.
    return roundHalfEven(static_cast<double>(viewAngle) * meshResolution);
}

engine::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    // With a heading of 30, a local 60 becomes global 90 and the result is (1, 0, 0).
    if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
    const float r = angleInDegrees * kDegToRad;
    return {std::sin(r), 0, std::cos(r)};
}

// Must run before cast(), edge() or toLocal(), which read these members and never refresh them.
// The public entry points call it first, so a frame's rays share one pose.
void FieldOfView::refreshPose() {
    physics_ = world().system<engine::PhysicsSystem>();
    origin_ = transform().position();
    const engine::Quat rotation = transform().rotation();
    inverseRotation_ = engine::Quat::inverse(rotation);
    const Vec3 s = transform().lossyScale();
    // A zero scale on an axis gives 0 instead of a division by zero; the mesh is then flat on that
    // axis.
    inverseScale_ = {s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
    heading_ = rotation.eulerAngles().y;
}

ViewCastInfo FieldOfView::ViewCast(float globalAngle) {
    refreshPose();
    return cast(globalAngle);
}

ViewCastInfo FieldOfView::cast(float globalAngle) const {
    const float r = globalAngle * kDegToRad;
    const Vec3 dir{std::sin(r), 0, std::cos(r)};
    engine::RaycastHit hit;
    // Without a physics service every ray counts as a miss and reaches the full radius, so the
    // cone is drawn uncut.
    if (physics_ && physics_->raycast(origin_, dir, viewRadius, &hit, obstacleMask, true))
        return {true, hit.point, hit.distance, globalAngle};
    return {false, origin_ + dir * viewRadius, viewRadius, globalAngle};
}

EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) {
    refreshPose();
    return edge(minViewCast, maxViewCast);
}

// Bisects between two neighbouring rays that disagree. A sample that matches the near ray moves
// the near bound, any other moves the far one. Four rounds narrow a 1 degree gap to 1/16 degree. A
// side that no sample fell on keeps its zero point, which the caller leaves out.
EdgeInfo FieldOfView::edge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) const {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    Vec3 minPoint{}, maxPoint{};
    for (int i = 0; i < edgeResolveIterations; ++i) {
        const float angle = (minAngle + maxAngle) / 2;
        const ViewCastInfo sample = cast(angle);
        // Always against the near side's distance, not the latest sample's.
        const bool exceeded = std::fabs(minViewCast.dst - sample.dst) > edgeDstThreshold;
        if (sample.hit == minViewCast.hit && !exceeded) {
            minAngle = angle;
            minPoint = sample.point;
        } else {
            maxAngle = angle;
            maxPoint = sample.point;
        }
    }
    return {minPoint, maxPoint};
}

// ---------------------------------------------------------------- the cone mesh

engine::Vec3 FieldOfView::toLocal(Vec3 world) const {
    // Undoes the entity's transform in reverse order: position first, then rotation, then scale.
    return Vec3::scale(inverseRotation_ * (world - origin_), inverseScale_);
}

void FieldOfView::DrawFieldOfView() {
    refreshPose();
    // Covers a call made before Start has created the mesh; Start puts its own in this place
    // later.
    if (!viewMesh) {
        viewMesh = std::make_shared<engine::Mesh>();
        viewMesh->name = "View Mesh";
    }
    const int steps = stepCount();
    if (steps < 1) {
        // Data files cannot get here (the loader refuses them); the driver can.
        if (!reportedNoSteps_)
            engine::Log::error("FieldOfView on \"" + entity().path() + "\": viewAngle " +
                               std::to_string(viewAngle) + " × meshResolution " +
                               std::to_string(meshResolution) +
                               " gives no ray step; the cone is not drawn");
        // Reports once per run of bad values; the next usable step count clears the flag, so a
        // later bad value is reported again.
        reportedNoSteps_ = true;
        viewMesh->clear();
        return;
    }
    reportedNoSteps_ = false;
    const float stepAngleSize = viewAngle / static_cast<float>(steps);

    viewPoints_.clear();
    ViewCastInfo old;
    // Inclusive bound: n steps need n + 1 rays to reach both edges. With heading 0, 90 degrees and
    // 90 steps, the rays run from -45 to 45.
    for (int i = 0; i <= steps; ++i) {
        const float angle = heading_ - viewAngle / 2 + stepAngleSize * static_cast<float>(i);
        const ViewCastInfo now = cast(angle);
        // An edge lies between two rays when just one of them hits, or when both hit at distances
        // more than edgeDstThreshold apart, which suggests two different obstacles. The first ray
        // has no predecessor to compare with.
        if (i > 0 && (old.hit != now.hit ||
                      (old.hit && now.hit && std::fabs(old.dst - now.dst) > edgeDstThreshold))) {
            const EdgeInfo found = edge(old, now);
            // Edge points go in before the current ray's point, near side first, so the outline
            // stays ordered by angle and the fan does not fold over itself.
            if (!isOrigin(found.pointA)) viewPoints_.push_back(found.pointA);
            if (!isOrigin(found.pointB)) viewPoints_.push_back(found.pointB);
        }
        viewPoints_.push_back(now.point);
        old = now;
    }

    const size_t vertexCount = viewPoints_.size() + 1;
    engine::Mesh& mesh = *viewMesh;
    mesh.uvs.clear();
    mesh.positions.resize(vertexCount);
    // At least one step means at least two outline points and three vertices, so the subtraction
    // cannot wrap. 91 points give 92 vertices and 90 triangles.
    mesh.indices.resize((vertexCount - 2) * 3);
    mesh.positions[0] = Vec3::zero();
    const Vec3 cutaway{0, 0, maskCutawayDst};
    for (size_t i = 0; i + 1 < vertexCount; ++i) {
        // Only the outline is pushed along local +z; the apex stays at the entity's origin.
        mesh.positions[i + 1] = toLocal(viewPoints_[i]) + cutaway;
        if (i + 2 < vertexCount) {
            // Each triangle joins the apex to two neighbouring outline points. The last point
            // starts no triangle, hence the check above.
            mesh.indices[i * 3] = 0;
            mesh.indices[i * 3 + 1] = static_cast<std::uint32_t>(i + 1);
            mesh.indices[i * 3 + 2] = static_cast<std::uint32_t>(i + 2);
        }
    }
    mesh.recalculateNormals();
    mesh.markDirty();
}

// ---------------------------------------------------------------- the scan

void FieldOfView::FindVisibleTargets() {
    refreshPose();
    visibleTargets.clear();
    if (!physics_) return;
    const PlayerControllor* player = PlayerControllor::Instance.get();
    // Crouching blocks new registrations only: visibleTargets is still filled, and targets already
    // registered stay.
    const bool crouching = player && player->HandleCrouch();
    const Vec3 forward = transform().forward();
    const float halfAngle = viewAngle / 2;

    for (engine::Collider* volume :
         physics_->overlapSphere(origin_, viewRadius, targetMask, true)) {
        engine::Entity& seen = volume->entity();
        if (&seen == &entity()) continue;  // the enemy's own body
        // Holds the last volume's entity scanned, whether or not it turns out to be visible.
        target = &seen;
        const Vec3 toTarget = seen.transform().position() - origin_;
        const float distance = toTarget.magnitude();
        const Vec3 dirToTarget = toTarget.normalized();
        // With a 90 degree opening, a target at exactly 45 degrees fails against 44.9999. The ray
        // stops at the target's own distance, so obstacles behind it do not hide it.
        if (Vec3::angle(forward, dirToTarget) < halfAngle - kEdgeMargin &&
            !physics_->raycast(origin_, dirToTarget, distance, nullptr, obstacleMask, true)) {
            visibleTargets.emplace_back(&seen);
            if (!crouching && !isRegistered(seen.name())) registerTarget(seen);
        }
        // The sphere is tested against volumes but this distance is to the entity's position, so a
        // volume can still touch the sphere while its entity is beyond it. Each such scan adds one
        // name and one delayed call, which keeps the two in step.
        if (distance > viewRadius) {
            // The object that left is the one to forget, whatever is scanned later.
            leaving_.push_back(seen.name());
            invoke("reMove", kForgetSeconds);
        }
    }
}

void FieldOfView::registerTarget(engine::Entity& seen) {
    const double now = engine::Time::time;
    // Called only for names not yet registered, so a target that stays in view does not repeat the
    // sound.
    if (enemyAI && enemyAI->CurState(E_AI_Type::Normal) && now - gap > kSoundGap) {
        gap = now;
        MusicMgr::GetInstance().PlaySound(kFindSound, false);
    }
    // An entry left by an entity that has gone is still in the map: it is pointed at the newcomer,
    // and the name is not listed a second time.
    auto [entry, added] = targets.try_emplace(seen.name(), &seen);
    entry->second = &seen;
    if (added) targetName.push_back(seen.name());
}

bool FieldOfView::isRegistered(const std::string& name) const {
    auto it = targets.find(name);
    return it != targets.end() && it->second;
}

// Every scheduled call has the same delay, so the oldest name belongs to the call now due. As an
// op it can also be run by hand, and a later call may then find the queue empty.
void FieldOfView::reMove() {
    if (leaving_.empty()) return;
    // Taken out before pop_front destroys the element.
    const std::string name = std::move(leaving_.front());
    leaving_.pop_front();
    forget(name);
}

void FieldOfView::forget(const std::string& name) {
    // A name missing from the map is not in the list either, so there is nothing more to remove.
    if (targets.erase(name) == 0) return;
    std::erase(targetName, name);
}

void FieldOfView::forgetAll() {
    targets.clear();
    targetName.clear();
}

engine::Entity* FieldOfView::FindNearTarget() const {
    const Vec3 at = transform().position();
    engine::Entity* best = nullptr;
    float bestDistance = 0;
    // Walks the list, not the map, because the map is sorted by name; with the strict comparison
    // below, the target registered first wins a tie. Returns null when nothing registered is still
    // in the scene.
    for (const std::string& name : targetName) {
        auto it = targets.find(name);
        engine::Entity* candidate = it == targets.end() ? nullptr : it->second.get();
        if (!candidate) continue;  // gone from the scene while registered
        const float d = Vec3::distance(at, candidate->transform().position());
        if (!best || d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

// A value given for gap lasts only until Start, which sets it again.
TIPTOE_TYPE(FieldOfView) {
    t.base<engine::Behaviour>()
        .field("viewRadius", &FieldOfView::viewRadius)
        .field("viewAngle", &FieldOfView::viewAngle)
        .field("targetMask", &FieldOfView::targetMask)
        .field("obstacleMask", &FieldOfView::obstacleMask)
        .readOnly("visibleTargets", &FieldOfView::seenNow)
        .field("meshResolution", &FieldOfView::meshResolution)
        .field("edgeResolveIterations", &FieldOfView::edgeResolveIterations)
        .field("edgeDstThreshold", &FieldOfView::edgeDstThreshold)
        .field("maskCutawayDst", &FieldOfView::maskCutawayDst)
        .field("viewMeshFilter", &FieldOfView::viewMeshFilter)
        .readOnly("targetName", &FieldOfView::registeredNames)
        .field("target", &FieldOfView::target)
        .field("enemyAI", &FieldOfView::enemyAI)
        .property("gap", &FieldOfView::gapSeconds, &FieldOfView::setGapSeconds)
        .readOnly("leaving", &FieldOfView::leavingNames)
        .readOnly("outline", &FieldOfView::outline)
        .op("reMove", &FieldOfView::reMove)
        .op("DrawFieldOfView", &FieldOfView::DrawFieldOfView)
        .op("FindVisibleTargets", &FieldOfView::FindVisibleTargets)
        .check([](const engine::TypeRecord::NumberOf& numberOf) -> std::string {
            // Uses the same defaults and rounding as stepCount(), so load and drawing agree. With
            // viewAngle left out, a meshResolution of 0.005 gives 0.45, rounds to 0 and is
            // refused.
            const float angle = numberOf("viewAngle").value_or(FieldOfView::kDefaultViewAngle);
            const float resolution =
                numberOf("meshResolution").value_or(FieldOfView::kDefaultMeshResolution);
            if (roundHalfEven(static_cast<double>(angle) * resolution) >= 1) return {};
            return "viewAngle " + std::to_string(angle) + " × meshResolution " +
                   std::to_string(resolution) +
                   " rounds to no ray step; the product must be 1 or more";
        });
}
