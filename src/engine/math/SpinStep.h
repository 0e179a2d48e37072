#pragma once
// The turn of a steady spin over one frame: Euler angles per second times the frame time,
// as a rotation made again only when the frame's angles change (once, at a fixed frame
// time), so a spin costs one quaternion product per frame.
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class SpinStep {
  public:
    explicit SpinStep(Vec3 degreesPerSecond) : rate_(degreesPerSecond) {}

    // The same rotation as Quat::euler(degreesPerSecond * dt).
    const Quat& over(float dt) {
        const Vec3 angles = rate_ * dt;
        if (!made_ || !(angles == angles_)) {
            angles_ = angles;
            step_ = Quat::euler(angles);
            made_ = true;
        }
        return step_;
    }

  private:
    Vec3 rate_;
    Vec3 angles_{};
    Quat step_{};
    bool made_ = false;
};

}  // namespace engine
