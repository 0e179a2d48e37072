#include "flow/GameLevelSave.h"

#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "framework/ConstDefine.h"
#include "framework/UIManager.h"
#include "ui/LogoPanel.h"

void GameLevelSave::Awake() {
    Instance = this;
    world().dontDestroyOnLoad(&entity());
    UIManager::GetInstance().ShowPanel<LogoPanel>(ConstDefine::UIStr::LogoPanel,
                                                  E_UI_Layer::System);
}

TIPTOE_TYPE(GameLevelSave) {
    t.base<engine::Behaviour>();
}
