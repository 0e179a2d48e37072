#pragma once
// The places a player sees on the ground and walks round: poison spots and
// swamps (ObstacleArea), alarm zones (Alarm), and the pads of the puzzle stations
// (walked onto only from the front, on purpose). Each is its trigger volume's
// footprint, widened by the player's body, since the body's edge sets it off.
#include "autoplay/AvoidArea.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"

namespace engine {
class BoxCollider;
}

class VolumeArea : public AvoidArea {
  public:
    VolumeArea(engine::Vec3 centre, engine::Quat rotation, float halfX, float halfZ)
        : centre_(centre), rotation_(rotation), halfX_(halfX), halfZ_(halfZ) {}
    // The footprint of a trigger volume, for as long as the volume is there and on
    // (a poison spot that has hurt goes, a station's volume goes at its win).
    explicit VolumeArea(engine::BoxCollider& volume);
    bool covers(engine::Vec3 p, float margin) const override;
    // Its four corners, pushed out along both sides.
    std::vector<engine::Vec3> around(float margin) const override;

    static constexpr float kBody = 0.3f;  // the player's capsule radius

  private:
    bool gone() const;
    engine::Ref<engine::BoxCollider> volume_;
    bool watched_ = false;
    engine::Vec3 centre_;
    engine::Quat rotation_;
    float halfX_, halfZ_;
};

class HazardAreas : public AvoidKind {
  public:
    void addAreas(const LevelView& view,
                  std::vector<std::unique_ptr<AvoidArea>>& areas) const override;
};
