#pragma once
// Marks an entity as a physics body: its volumes and those of its child entities belong
// to it, and trigger reports are only made for pairs in which at least one volume
// belongs to a body.
//
// There is no dynamics solver. A body that is not kinematic moves by `velocity` in every
// fixed step (after the fixed updates, before trigger reports), with `drag` slowing it
// down; there is no gravity and no collision response. Frozen position axes (world axes)
// neither move nor keep velocity. Rotation is never simulated, so the rotation flags only
// matter to game code that reads them. MovePosition / MoveRotation place the body at the
// next physics step; for a body that is not kinematic, frozen position axes keep their
// value (so a frozen body stays put whoever asks it to move).
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class PhysicsSystem;

// Bit flags; the values are the ones level data writes as numbers.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
// True when every flag of `flags` is set in `value`.
constexpr bool hasConstraint(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (value & flags) == flags;
}

class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    float mass = 1.0f;  // kept for level data; nothing is simulated with it
    float drag = 0.0f;  // per second: velocity *= max(0, 1 - drag * dt) each step
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vec3 velocity{};

    Vec3 position() const;
    Quat rotation() const;
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsSystem;
    // One fixed step: pending moves, then velocity.
    void integrate(float dt);
    void leavePhysicsSystem();

    std::optional<Vec3> pendingPosition_;
    std::optional<Quat> pendingRotation_;
    PhysicsSystem* physics_ = nullptr;  // set while registered for stepping
    int id_ = 0;  // unique per body; volumes of one body never report each other
};

}  // namespace engine
