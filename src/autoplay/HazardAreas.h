#pragma once
// The hazards a player sees on the ground and walks round: poison spots and
// swamps (ObstacleArea) and alarm zones (Alarm). Each is its trigger volume's
// footprint, widened by the player's body, since the body's edge sets it off.
#include "autoplay/AvoidArea.h"
#include "engine/math/Quat.h"

class VolumeArea : public AvoidArea {
  public:
    VolumeArea(engine::Vec3 centre, engine::Quat rotation, float halfX, float halfZ)
        : centre_(centre), rotation_(rotation), halfX_(halfX), halfZ_(halfZ) {}
    bool covers(engine::Vec3 p, float margin) const override;
    // Its four corners, pushed out along both sides.
    std::vector<engine::Vec3> around(float margin) const override;

    static constexpr float kBody = 0.3f;  // the player's capsule radius

  private:
    engine::Vec3 centre_;
    engine::Quat rotation_;
    float halfX_, halfZ_;
};

class HazardAreas : public AvoidKind {
  public:
    void addAreas(const LevelView& view,
                  std::vector<std::unique_ptr<AvoidArea>>& areas) const override;
};
