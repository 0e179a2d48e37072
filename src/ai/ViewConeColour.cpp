/*
 * Each late update picks one of two colours from the state of the enemy above it and writes it
 * into the cone's material, through references looked up once at start.
 */
#include "ai/ViewConeColour.h"

#include "ai/EnemyAI.h"
#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

void ViewConeColour::Start() {
    enemy_ = entity().getComponentInParent<EnemyAI>();
    renderer_ = entity().getComponent<engine::MeshRenderer>();
}

void ViewConeColour::LateUpdate() {
    // Without an enemy among the parents or a renderer on its own entity, the component does
    // nothing.
    if (!enemy_ || !renderer_) return;
    const bool alert = enemy_->CurState(E_AI_Type::FindPlayer) ||
                       enemy_->CurState(E_AI_Type::FindPropPlayer) ||
                       enemy_->CurState(E_AI_Type::Attack);
    const engine::Rgba wanted = alert ? alertColour : patrolColour;
    std::shared_ptr<engine::Material> own = renderer_->material();
    // Written only on a change, so a steady state leaves the material untouched.
    if (!(own->colour == wanted)) own->colour = wanted;
}

TIPTOE_TYPE(ViewConeColour) {
    t.base<engine::Behaviour>()
        .field("patrolColour", &ViewConeColour::patrolColour)
        .field("alertColour", &ViewConeColour::alertColour);
}
