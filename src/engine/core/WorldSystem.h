#pragma once
// An engine service that takes part in the frame (physics, navigation, animation,
// tweens, drawing, the UI event system). The world calls each hook in the frame
// order; systems run in the order they were added.
#include <vector>

#include "engine/core/Input.h"

namespace engine {

class Scene;
class World;

class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void onPointerEvents(const std::vector<PointerEvent>&) {}  // step 1
    virtual void onPhysicsStep(float /*fixedDt*/) {}                   // step 2, per fixed step
    virtual void onTweens(float /*dt*/) {}                             // step 6
    virtual void onNavigation(float /*dt*/) {}                         // step 7
    virtual void onAnimation(float /*dt*/) {}                          // step 8
    virtual void onDraw() {}                                           // step 10
    virtual void onSceneLoaded(Scene&) {}     // after a scene's entities awoke
    virtual void onSceneUnloading(Scene&) {}  // before its entities go
};

}  // namespace engine
