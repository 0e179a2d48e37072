#pragma once
// The level's follow camera, on the main camera entity. While it has a target it
// eases toward the target's position + `Offset` every frame, holding the tilt
// `Angles`. Puzzles take it to framing points of their own (UpDatePos) and give
// it back (UpDateFllowObject); the level's end moves it to the ending view and
// widens the field of view (EndFllowUpdate); hits shake it (CameraShake).
//
// The follow runs in LateUpdate, after the navigation step has kept the player
// on walkable ground, so it aims at where the player ends the frame. Every other
// move is a tween with the default ease. Only the ending view stops the camera's
// earlier tweens (a puzzle glide, a shake), since nothing may move it afterwards.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/services/Log.h"

class CameraController : public engine::Behaviour {
  public:
    static inline engine::Ref<CameraController> Instance;
    static constexpr float kEndFieldOfView = 80;
    static constexpr float kEndMoveTime = 0.6f;
    static constexpr float kReturnTime = 0.5f;

    void Awake() override;
    void LateUpdate() override;

    void CameraShake();
    // Stops following and glides to `pos`'s world position and local angles.
    void UpDatePos(engine::Entity* pos, float timeSpeed);
    // Glides back to where the saved target is now, then follows it again.
    void UpDateFllowObject();
    // Takes the ending view for good; once turned, widens the field of view of the
    // camera on this entity (or the main camera) to 80 degrees over 0.6 s.
    void EndFllowUpdate();
    void ResetFollow();
    void MyCallback();

    engine::Ref<engine::Entity> fllowObject;
    engine::Vec3 Offset;
    engine::Vec3 Angles{23, 0, 0};
    engine::Ref<engine::Entity> saveFllowOBJ;
    float speedTime = 8;
    engine::Vec3 EndPos;
    engine::Vec3 EndAngles;
    bool _endGame = false;

  private:
    void widenFieldOfView();
    engine::LogOnce noFramingPoint_;
};
