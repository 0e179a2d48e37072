#pragma once
// Position, rotation and scale of an entity relative to its parent, with the
// ordered list of child transforms.
//
// World values are kept, computed when first read after a change: any change of
// a local value or of the parent marks the transform and everything below it
// stale (a stale transform's children are stale too, so marking stops at one
// already stale), and a read brings the parents up to date first. So each pose is
// composed once per change, however often it is read: the renderer reads the
// world matrix, physics and game code the world position, rotation and scale.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Entity;

class Transform {
  public:
    explicit Transform(Entity& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& entity() const { return entity_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        invalidate();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        invalidate();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        invalidate();
    }
    void setLocalEulerAngles(Vec3 e) {
        localRotation_ = Quat::euler(e);
        invalidate();
    }

    // World position, rotation and scale: the parent's applied to the local ones
    // (the scale is "lossy": a product of axis scales, blind to shear).
    Vec3 position() const { return pose().position; }
    Quat rotation() const { return pose().rotation; }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const { return pose().scale; }
    // Local to world: the parents' local matrices times this one's (exact under
    // any scale, where position/rotation/lossyScale drop shear).
    const Mat4& worldMatrix() const { return matrixStale_ ? composeMatrix() : matrix_; }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void lookAt(Vec3 worldPoint, Vec3 up = Vec3::up());
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(Vec3 localEulerDelta) { rotate(Quat::euler(localEulerDelta)); }
    // Turns by `localDelta` after the local rotation (a steady spin: see SpinStep).
    void rotate(Quat localDelta) {
        localRotation_ = (localRotation_ * localDelta).normalized();
        invalidate();
    }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return Quat::inverse(rotation()) * world; }

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays is true.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    // Finds a descendant by a slash-separated path of names ("Body/Head").
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);

    // Changes whenever this transform or one above it gets another parent.
    std::uint64_t hierarchyStamp() const { return hierarchyStamp_; }
    // Changes whenever the world pose may have changed since it was last read: a
    // reader that keeps the stamp beside the pose it read can skip an unmoved one.
    // (A change made while the pose is still unread changes it only once.)
    std::uint32_t poseStamp() const { return poseStamp_; }

  private:
    friend class World;
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const Pose& pose() const { return poseStale_ ? composePose() : pose_; }
    const Pose& composePose() const;
    const Mat4& composeMatrix() const;
    // Marks the world values of this transform and all below it stale. Below a
    // transform whose values are both stale, everything is stale already.
    void invalidate() {
        if (!poseStale_ || !matrixStale_) markStale();
    }
    void markStale();
    // The parent changed: stale world values and new hierarchy stamps below.
    void parentChanged();

    Entity& entity_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Pose pose_;
    mutable Mat4 matrix_;
    mutable bool poseStale_ = true, matrixStale_ = true;
    std::uint32_t poseStamp_ = 0;
    std::uint64_t hierarchyStamp_;
};

}  // namespace engine
