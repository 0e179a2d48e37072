#pragma once
// Swaps one character model for another at the level's end: `npc_1` shows during
// play, and once the player has reached the success area (`isEnemyAiEnd`) it is
// hidden and `npc_2` shown, for good.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class NPCchange : public engine::Behaviour {
  public:
    void Start() override;
    void Update() override;

    engine::Ref<engine::Entity> npc_1;
    engine::Ref<engine::Entity> npc_2;
};
