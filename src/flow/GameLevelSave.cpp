/*
 * On waking, publishes itself in Instance, makes its entity outlast scene loads and opens the logo
 * panel on the System layer.
 */
#include "flow/GameLevelSave.h"

#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "framework/ConstDefine.h"
#include "framework/UIManager.h"

void GameLevelSave::Awake() {
    Instance = this;
    world().dontDestroyOnLoad(&entity());
    UIManager::GetInstance().ShowPanel(ConstDefine::UIStr::LogoPanel, E_UI_Layer::System);
}

TIPTOE_TYPE(GameLevelSave) {
    t.base<engine::Behaviour>();
}
