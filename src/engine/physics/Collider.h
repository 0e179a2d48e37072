#pragma once
// A physics volume on an entity. Subclasses give the shape (box, sphere, capsule);
// `center` is in the entity's local frame and the whole volume follows the entity's
// world position, rotation and lossy scale. The entity's layer is the volume's layer.
//
// A live volume (enabled, on an entity active in the hierarchy) is registered with the
// world's PhysicsSystem from OnEnable until OnDisable / OnDestroy. A volume belongs to the
// nearest Rigidbody on its entity or up the parent chain (`attachedRigidbody()`); trigger
// reports and queries are described in PhysicsSystem.h and Physics.h.
//
// Field changes (size, radius, center, isTrigger, the entity's layer and transform) reach
// the physics world at the next physics step, or at Physics::syncTransforms().
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

// A volume's dimensions in its entity's local frame, before scale.
struct ColliderShapeDesc {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};   // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule, end to end (caps included)
    int direction = 1;    // capsule axis: 0 = x, 1 = y, 2 = z
    bool operator==(const ColliderShapeDesc&) const = default;
};

class Collider : public Component {
  public:
    ~Collider() override;

    Vec3 center{};
    bool isTrigger = false;

    // The nearest Rigidbody on this entity or an ancestor, or null for a free volume.
    Rigidbody* attachedRigidbody() const;
    // True while the volume is registered with the physics world.
    bool inPhysicsSystem() const { return physics_ != nullptr; }

    virtual ColliderShapeDesc shapeDesc() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    Collider() = default;

  private:
    friend class PhysicsSystem;
    void leavePhysicsSystem();
    PhysicsSystem* physics_ = nullptr;
    int slot_ = -1;
};

}  // namespace engine
