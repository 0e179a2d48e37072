/*
 * Turns the player's contact with the zone into two effects: the level flag, raised on a counted
 * entry and lowered on exit, and the loss of grass cover, applied on a counted entry and on every
 * stay.
 */
#include "level/Alarm.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/services/Log.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "player/PlayerControllor.h"

namespace {
bool isPlayer(const engine::Collider& other) {
    return other.entity().compareTag(ConstDefine::TiggerTag::Player);
}

// Cover is only taken away here; leaving the zone does not give it back.
void uncoverPlayer() {
    PlayerControllor* player = PlayerControllor::Instance.get();
    if (!player) return;
    player->InGrass = false;
    engine::Log::info(std::string("PlayerControllor.Instance.InGrass==") +
                      (player->InGrass ? "True" : "False"));
}

void setAlarmFlag(bool on) {
    if (GameManager* gm = GameManager::Instance.get()) gm->IsTriggetProp = on;
}
}  // namespace

void Alarm::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    const double now = engine::Time::time;
    // With the last counted entry at 10.0 s, one at 11.0 s is ignored and leaves `gap` alone, so
    // one at 11.7 s counts.
    if (now - gap <= kEntryGap) return;
    gap = now;
    uncoverPlayer();
    setAlarmFlag(true);
}

// Repeated on each stay, so `InGrass` set again by something else inside the zone is cleared once
// more.
void Alarm::OnTriggerStay(engine::Collider& other) {
    if (isPlayer(other)) uncoverPlayer();
}

void Alarm::OnTriggerExit(engine::Collider& other) {
    if (isPlayer(other)) setAlarmFlag(false);
}

TIPTOE_TYPE(Alarm) {
    t.base<engine::Behaviour>().property("gap", &Alarm::gapSeconds, &Alarm::setGapSeconds);
}
