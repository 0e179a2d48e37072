#include "flow/GameDate.h"

#include "engine/reflection/TypeRegistry.h"

void GameDate::Awake() {
    Instance = this;
}

bool GameDate::hasDoor(const engine::Entity* door) const {
    for (auto& [d, open] : DisDoors)
        if (d.get() == door) return true;
    return false;
}

void GameDate::setDoor(engine::Entity* door, bool value) {
    for (auto& [d, open] : DisDoors)
        if (d.get() == door) {
            open = value;
            return;
        }
    DisDoors.emplace_back(door, value);
}

TIPTOE_TYPE(GameDate) {
    t.base<engine::Behaviour>()
        .field("PlayerHP", &GameDate::PlayerHP)
        .field("PlayerSpeed", &GameDate::PlayerSpeed)
        .field("PlayerAttack", &GameDate::PlayerAttack)
        .field("PlayerCoin", &GameDate::PlayerCoin)
        .field("PlayerTaskCoin", &GameDate::PlayerTaskCoin)
        .field("PlayerKey", &GameDate::PlayerKey)
        .field("PlayerTaskKey", &GameDate::PlayerTaskKey)
        .field("CurRecuseMan", &GameDate::CurRecuseMan)
        .field("RecuseTaskMan", &GameDate::RecuseTaskMan)
        .field("EnemyHP", &GameDate::EnemyHP)
        .field("EnemySpeed", &GameDate::EnemySpeed)
        .field("EnemyAttack", &GameDate::EnemyAttack)
        .field("EnemyAddSpeed", &GameDate::EnemyAddSpeed)
        .field("EnemyFinnalySpeed", &GameDate::EnemyFinnalySpeed)
        .field("PartnerHP", &GameDate::PartnerHP)
        .field("PartnerSpeed", &GameDate::PartnerSpeed);
}
