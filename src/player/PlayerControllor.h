#pragma once
// The one player character of a level: moves from the joystick in fixed steps,
// turns toward its travel, takes hits, crouches to hide, walks into the exit and
// dances. Other behaviours reach it through `Instance`.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Quat.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Vec3.h"

namespace engine {
class AnimationController;
}  // namespace engine

class PlayerControllor : public engine::Behaviour {
  public:
    static inline engine::Ref<PlayerControllor> Instance;

    void Start() override;

    void HideMyself(bool hide);
    // True while the base layer plays the clip "Crouch".
    bool HandleCrouch() const;
    void Stand();
    void SetMagnetActive(bool show);

    engine::Quat TargetRotation = engine::Quat::identity();
    engine::Ref<engine::AnimationController> Ani;
    int PlayerHP = 0;
    bool isSuccess = false;
    bool isEnemyAiEnd = false;
    engine::Ref<engine::Entity> EndingPos;
    bool isJumpAndCrawling = false;
    bool _succeeded = false;
    bool InGrass = false;
    engine::Ref<engine::Entity> magnet;
    engine::Ref<engine::Entity> box;
    engine::Vec3 boxOrignLocalPos;
    float gap = 0;
    bool IsJump = false;
    bool IsCrawling = false;
};
