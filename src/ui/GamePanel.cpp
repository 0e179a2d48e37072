#include "ui/GamePanel.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/GraphicRaycaster.h"
#include "flow/GameManager.h"

void GamePanel::Update() {
    GameManager* gm = GameManager::Instance.get();
    engine::Transform* layer = transform().parent();
    engine::Transform* canvas = layer ? layer->parent() : nullptr;
    if (!gm || !canvas) return;
    if (auto* caster = canvas->entity().GetComponent<engine::ui::GraphicRaycaster>())
        caster->setIsEnabled(!gm->IsCanvas);
}

void GamePanel::ShowMe() {
    entity().SetActive(true);
}

void GamePanel::HideMe() {
    entity().SetActive(false);
}

TIPTOE_TYPE(GamePanel) {
    t.base<BasePanel>();
}
