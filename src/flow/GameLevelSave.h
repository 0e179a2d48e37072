#pragma once
// A keeper that survives scene loads and opens the logo panel when created.
//
// It does not load a level of its own: the start-up keeper (DontDestroy)
// already resumes the saved level, and a second load here would switch scenes
// twice. So its first frame does nothing. Several keepers may exist (one per
// scene that holds one); each shows the logo panel, and the last replaces
// `Instance`.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class GameLevelSave : public engine::Behaviour {
  public:
    static inline engine::Ref<GameLevelSave> Instance;

    void Awake() override;
};
