#pragma once
// What the three door-puzzle stations share, on the entity with the station's
// trigger volume (a box collider):
//
// - entry (the player's collider walks into the volume): the tip and exit
//   panels come, the joystick goes, the main camera stops drawing layer 6 and
//   glides once to the station's framing point, `GameManager.IsTriggetProp`
//   rises (enemies charge) and `AlreadySuccess` drops;
// - the win: the exit button and the minimap go, the camera's own culling mask
//   comes back, `alreadySuccess` is set for good;
// - the door step, `ReactionTime` seconds after the win, once: the camera
//   glides to `DoorCameraPos` and the door's leaves 0 and 1 slide to local x
//   `MoveRightX` and `MoveLiftX` over `MoveTime`;
// - the restore step, `RestoreTime` seconds after the door step, once: the
//   camera and the joystick go back to the player and the door counts as open;
// - the exit step (exit button or forced exit) of the station in use: as the
//   restore, without the door.
//
// Each station subscribes its exit event once, for its whole life, and hears its
// pieces' steps on an event of its own (Entity::scopedName), so two stations of a
// level never count each other's presses.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
}  // namespace engine

class PuzzleStation : public engine::Behaviour {
  public:
    // The layer hidden while the player is at a station (what stands in the view).
    static constexpr int kHiddenLayer = 6;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The door step and the restore step; each runs once per win.
    void SuccessToDO();
    void RestoreData();

    bool isTrigger = false;
    bool isSuccess = false;
    bool alreadySuccess = false;
    engine::Ref<engine::Entity> DoorCameraPos;
    engine::Ref<engine::Entity> Door;
    float MoveLiftX = -0.5f;
    float MoveRightX = 1;
    float MoveTime = 3;
    float RestoreTime = 2;
    float ReactionTime = 1;
    bool isPlaySound = false;

    // A good step's feedback: the camera shakes, the phone buzzes (Success).
    static void shakeAndBuzz();

    // The name of this station's step event ("listNumber#id", ...).
    std::string stepEvent() const;

  protected:
    // What each kind of station names and does differently.
    virtual const char* exitEventName() const = 0;
    virtual const char* stepEventName() const = 0;
    virtual engine::Entity* framingPoint() const = 0;
    virtual void onEnter() {}
    virtual void onStep() = 0;
    virtual void onRestore() {}
    virtual void onExit() {}
    // Whether the door step plays "door2" (the button station's door is silent).
    virtual bool doorSound() const { return true; }
    // Whether the trigger volume goes at the win (else in the door step).
    virtual bool volumeGoesAtWin() const { return false; }
    // Whether `isTrigger` is cleared at the win (else at the restore).
    virtual bool leavesAtWin() const { return true; }

    // The count reached the win: panels, flags and the camera's mask.
    void win();
    void setVolumeEnabled(bool enabled);
    // One error line naming the station: scene data it needs is missing.
    void reportProblem(const std::string& what) const;
    virtual const char* typeName() const = 0;

    // The exit step of the station in use (a station the player is not at, or a
    // won one, ignores it).
    void exitStation();

  private:
    void enter();
    // Gives the camera and the joystick back; the door counts as open.
    void handBack();
    void hideLayer();
    void restoreMask();
    void openDoorInData();

    bool doorDone_ = false;
    bool restorePending_ = false;
    bool maskSaved_ = false;
    int savedMask_ = -1;
};
