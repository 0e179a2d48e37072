#include "level/ActiveEnemy.h"

#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflection/TypeRegistry.h"
#include "framework/ConstDefine.h"

void ActiveEnemy::OnTriggerEnter(engine::Collider& other) {
    if (!other.entity().compareTag(ConstDefine::TiggerTag::Player)) return;
    // Two player volumes entering in one step must not fire it twice.
    if (fired_) return;
    fired_ = true;
    if (target) target->setActive(true);
    if (auto* box = entity().getComponent<engine::BoxCollider>()) box->setEnabled(false);
}

TIPTOE_TYPE(ActiveEnemy) {
    t.base<engine::Behaviour>().field("target", &ActiveEnemy::target);
}
