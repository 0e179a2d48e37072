/*
 * Publishes the level's numbers through Instance and keeps the puzzle doors as a list of entity
 * and flag pairs. Lookups go through the list from the front and compare entities by identity.
 */
#include "flow/GameDate.h"

#include "engine/reflection/TypeRegistry.h"

void GameDate::Awake() {
    // The GameDate that wakes last replaces the one before it.
    Instance = this;
}

// Tells whether the door is registered, whatever its flag: a door stored with false still gives
// true.
bool GameDate::hasDoor(const engine::Entity* door) const {
    for (auto& [d, open] : DisDoors)
        if (d.get() == door) return true;
    return false;
}

// Changes the flag of a known door in place and adds an unknown one, so repeated calls for a door
// leave one entry.
void GameDate::setDoor(engine::Entity* door, bool value) {
    for (auto& [d, open] : DisDoors)
        if (d.get() == door) {
            open = value;
            return;
        }
    DisDoors.emplace_back(door, value);
}

// The door lists are not registered here, only the numbers.
TIPTOE_TYPE(GameDate) {
    t.base<engine::Behaviour>()
        .field("PlayerHP", &GameDate::PlayerHP).range(0, 99)
        .field("PlayerSpeed", &GameDate::PlayerSpeed).range(0, 100)
        .field("PlayerAttack", &GameDate::PlayerAttack).range(0, 1000)
        .field("PlayerCoin", &GameDate::PlayerCoin).range(0, 10000)
        .field("PlayerTaskCoin", &GameDate::PlayerTaskCoin).range(0, 10000)
        .field("PlayerKey", &GameDate::PlayerKey).range(0, 10000)
        .field("PlayerTaskKey", &GameDate::PlayerTaskKey).range(0, 10000)
        .field("CurRecuseMan", &GameDate::CurRecuseMan).range(0, 10000)
        .field("RecuseTaskMan", &GameDate::RecuseTaskMan).range(0, 10000)
        .field("EnemyHP", &GameDate::EnemyHP).range(0, 1000)
        .field("EnemySpeed", &GameDate::EnemySpeed).range(0, 100)
        .field("EnemyAttack", &GameDate::EnemyAttack).range(0, 1000)
        .field("EnemyAddSpeed", &GameDate::EnemyAddSpeed).range(0, 100)
        .field("EnemyFinnalySpeed", &GameDate::EnemyFinnalySpeed).range(0, 100)
        .field("PartnerHP", &GameDate::PartnerHP).range(0, 1000)
        .field("PartnerSpeed", &GameDate::PartnerSpeed).range(0, 100);
}
