#pragma once
// The numbers of one level attempt: the player's health, speed and counters, the
// level's targets, the enemies' and partners' figures, and the puzzle doors.
// A level scene may store other start values; the level controller overwrites
// the targets when the level starts.
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class GameDate : public engine::Behaviour {
  public:
    static inline engine::Ref<GameDate> Instance;

    void Awake() override;

    // Puzzle doors: false while registered, true once the puzzle restored or was left.
    std::vector<std::pair<engine::Ref<engine::Entity>, bool>> DisDoors;
    std::vector<engine::Ref<engine::Entity>> ListDoors;
    bool hasDoor(const engine::Entity* door) const;
    void setDoor(engine::Entity* door, bool value);

    int PlayerHP = 1;
    float PlayerSpeed = 5;
    int PlayerAttack = 1;
    int PlayerCoin = 0;
    int PlayerTaskCoin = 0;
    int PlayerKey = 0;
    int PlayerTaskKey = 0;
    int CurRecuseMan = 0;
    int RecuseTaskMan = 0;
    int EnemyHP = 1;
    float EnemySpeed = 5;
    int EnemyAttack = 1;
    float EnemyAddSpeed = 1.2f;
    float EnemyFinnalySpeed = 2;
    int PartnerHP = 1;
    float PartnerSpeed = 2;
};
