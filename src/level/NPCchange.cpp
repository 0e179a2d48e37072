/*
 * Polls the player's end flag every frame and sets both models' active state from it, so the swap
 * needs no event from the player.
 */
#include "level/NPCchange.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "player/PlayerControllor.h"

namespace {
void show(const engine::Ref<engine::Entity>& e, bool on) {
    // Acts only on a real change, since Update repeats its request every frame.
    if (e && e->activeSelf() != on) e->setActive(on);
}
}  // namespace

void NPCchange::Start() {
    show(npc_1, true);
    show(npc_2, false);
}

void NPCchange::Update() {
    const PlayerControllor* player = PlayerControllor::Instance.get();
    if (!player || !player->isEnemyAiEnd) return;
    show(npc_1, false);
    show(npc_2, true);
}

TIPTOE_TYPE(NPCchange) {
    t.base<engine::Behaviour>().field("npc_1", &NPCchange::npc_1).field("npc_2", &NPCchange::npc_2);
}
