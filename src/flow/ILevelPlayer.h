#pragma once
// The player character as the folders below player/ reach it: the level controller
// makes it crouch and sets its health back after a defeat, the joystick makes it
// stand, the tutorial waits for its crouch. `PlayerControllor` implements this and
// files itself as the current player on its first frame, so those callers never
// name its class.
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ILevelPlayer {
  public:
    // The player of the running level; nullptr before its first frame and once it is gone.
    static ILevelPlayer* Current() { return owner_ ? current_ : nullptr; }
    // Files `player`, a behaviour implementing this, as the current player.
    template <class P>
    static void SetCurrent(P* player) {
        static_assert(std::is_base_of_v<engine::Behaviour, P> &&
                      std::is_base_of_v<ILevelPlayer, P>);
        owner_ = player;
        current_ = player;
    }

    virtual void HideMyself(bool hide) = 0;
    // True while the player crouches.
    virtual bool HandleCrouch() const = 0;
    virtual void SetPlayerHP(int hp) = 0;

  protected:
    ~ILevelPlayer() = default;

  private:
    static inline engine::Ref<engine::Behaviour> owner_;
    static inline ILevelPlayer* current_ = nullptr;
};
