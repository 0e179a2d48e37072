/*
 * Sets the main canvas's raycaster from GameManager's IsCanvas every frame, and switches the
 * panel's entity on and off.
 */
#include "ui/GamePanel.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/GraphicRaycaster.h"
#include "flow/GameManager.h"

void GamePanel::Update() {
    GameManager* gm = GameManager::Instance.get();
    engine::Transform* layer = transform().parent();
    // The canvas is found as the panel's grandparent, so moving the panel to another depth breaks
    // the lookup.
    engine::Transform* canvas = layer ? layer->parent() : nullptr;
    if (!gm || !canvas) return;
    if (auto* caster = canvas->entity().getComponent<engine::ui::GraphicRaycaster>())
        caster->setIsEnabled(!gm->IsCanvas);
}

void GamePanel::ShowMe() {
    entity().setActive(true);
}

void GamePanel::HideMe() {
    entity().setActive(false);
}

TIPTOE_TYPE(GamePanel) {
    t.base<BasePanel>();
}
