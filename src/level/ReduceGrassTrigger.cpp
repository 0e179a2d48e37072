/*
 * Hands the player's first entry on to the GrassManager, then closes itself twice over: the flag
 * stops further reports of the same step, the disabled box those of later steps.
 */
#include "level/ReduceGrassTrigger.h"

#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflection/TypeRegistry.h"
#include "framework/ConstDefine.h"
#include "level/GrassManager.h"

void ReduceGrassTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.entity().compareTag(ConstDefine::TiggerTag::Player)) return;
    // Two player volumes entering in one step must not start it twice.
    if (fired_) return;
    fired_ = true;
    if (GrassManager* manager = GrassManager::instance()) manager->StartReduceGrass();
    if (auto* box = entity().getComponent<engine::BoxCollider>()) box->setEnabled(false);
}

TIPTOE_TYPE(ReduceGrassTrigger) {
    t.base<engine::Behaviour>();
}
