/*
 * Composes world poses and matrices from local values on demand, and keeps the parent and child
 * links consistent. Setters store local values only and then mark the subtree stale; a later read
 * climbs to the parent, composes and caches. World-space setters first convert their argument
 * through the parent's current pose. Reparenting also renews the hierarchy stamps below.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace engine {

namespace {

std::uint64_t nextHierarchyStamp() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

Transform::Transform(Entity& owner) : entity_(owner), hierarchyStamp_(nextHierarchyStamp()) {}

const Transform::Pose& Transform::composePose() const {
    if (!parent_) {
        pose_ = {localPosition_, localRotation_, localScale_};
    } else {
        const Pose& p = parent_->pose();
        // The local offset is scaled before it is rotated: offset (1,0,0) under a parent at
        // (5,0,0) with scale 2 and no turn lands at (7,0,0).
        pose_.position = p.position + p.rotation * Vec3::scale(p.scale, localPosition_);
        pose_.rotation = p.rotation * localRotation_;
        pose_.scale = Vec3::scale(p.scale, localScale_);
    }
    poseStale_ = false;
    return pose_;
}

const Mat4& Transform::composeMatrix() const {
    matrix_ = Mat4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) matrix_ = parent_->worldMatrix() * matrix_;
    matrixStale_ = false;
    return matrix_;
}

void Transform::markStale() {
    poseStale_ = matrixStale_ = true;
    ++poseStamp_;
    for (Transform* c : children_) c->invalidate();
}

// Visits the whole subtree without the stale shortcut of invalidate(), because an already stale
// child still needs a new hierarchy stamp.
void Transform::parentChanged() {
    poseStale_ = matrixStale_ = true;
    ++poseStamp_;
    hierarchyStamp_ = nextHierarchyStamp();
    for (Transform* c : children_) c->parentChanged();
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    invalidate();
}

void Transform::setRotation(Quat q) {
    localRotation_ =
        parent_ ? (Quat::inverse(parent_->rotation()) * q).normalized() : q.normalized();
    invalidate();
}

void Transform::lookAt(Vec3 worldPoint, Vec3 upDir) {
    Vec3 dir = worldPoint - position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (dir.sqrMagnitude() > Mathf::Epsilon) setRotation(Quat::lookRotation(dir, upDir));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = Quat::inverse(rotation()) * (world - position());
    // An axis scaled to zero can't be undone, so it yields 0.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->isChildOf(*this)) return;  // would make a cycle
    // Read before relinking, since afterwards these would be composed with the new parent.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    parentChanged();
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // World scale 6 under a parent scale of 2 becomes local 3; under a parent scale of 0 it
        // stays 6.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        setLocalScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
    }
    entity_.onParentChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    // For "Body/Head" this looks for Body among the direct children, then Head among Body's. An
    // empty path returns this transform, and the first of equal names wins without backtracking.
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->entity().name() == name) {
                next = c;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    // The limit is taken after removal: moving A of A, B, C to index 5 clamps to 2 and gives B, C,
    // A.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

}  // namespace engine
