/*
 * Turns stay reports from the area's trigger volume into timed effects: a report passes the tag
 * test and the time gate, then either sets the PlayerSpeed shared through GameDate or costs health
 * and destroys the area.
 */
#include "level/ObstacleArea.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflection/TypeRegistry.h"
#include "flow/GameDate.h"
#include "framework/ConstDefine.h"
#include "player/PlayerControllor.h"

namespace {
void setPlayerSpeed(float speed) {
    if (GameDate* date = GameDate::Instance.get()) date->PlayerSpeed = speed;
}
}  // namespace

void ObstacleArea::Start() {
    gap = 0;
}

void ObstacleArea::OnTriggerStay(engine::Collider& other) {
    if (spent_ || !other.entity().compareTag(ConstDefine::TiggerTag::Player)) return;
    const double now = engine::Time::time;
    // After a contact handled at 2.0 s, a report at 2.5 s is dropped; one at 2.7 s passes and
    // becomes the new reference.
    if (now - gap <= kContactGap) return;
    gap = now;
    if (obstacleType == ObstacleType::Swamp) {
        // Written again at each handled contact, so the slow speed returns if another volume's
        // exit reset it meanwhile.
        setPlayerSpeed(kSwampSpeed);
        return;
    }
    // Several player volumes may stay in the same step: the spot hurts once.
    spent_ = true;
    if (PlayerControllor* player = PlayerControllor::Instance.get()) player->ReduceHp();
    world().destroy(&entity());
}

void ObstacleArea::OnTriggerExit(engine::Collider&) {
    if (obstacleType == ObstacleType::Swamp) setPlayerSpeed(kNormalSpeed);
}

TIPTOE_TYPE(ObstacleArea) {
    t.base<engine::Behaviour>()
        .field("obstacleType", &ObstacleArea::obstacleType)
        .property("gap", &ObstacleArea::gapSeconds, &ObstacleArea::setGapSeconds);
}
