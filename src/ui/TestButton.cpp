/*
 * Keeps the joystick canvas and the joystick's camera bound in every Update, and on a click
 * reloads the current level and brings up its start panel. Start switches the entity off unless
 * debug keys are enabled.
 */
#include "ui/TestButton.h"

#include "camera/CameraJoyCanvasInit.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "framework/ScenesMgr.h"
#include "framework/UIManager.h"
#include "ui/MyjoyStick.h"

namespace {

void bindJoystickCanvas() {
    if (CameraJoyCanvasInit* init = CameraJoyCanvasInit::Instance.get()) init->Init();
}

}  // namespace

void TestButton::Start() {
    if (!engine::Services::debugKeys) entity().setActive(false);
}

void TestButton::Update() {
    bindJoystickCanvas();
    if (MyjoyStick* stick = MyjoyStick::Instance.get()) {
        engine::Camera* cam = engine::Camera::main();
        // With no main camera the pointer is cleared, so the stick does not keep one from before.
        stick->_camera = cam ? &cam->entity() : nullptr;
    }
}

void TestButton::clickBT() {
    GameManager* gm = GameManager::Instance.get();
    // The controller's scene name wins; the active scene's name is used when there is no
    // controller or its name is empty.
    std::string scene = gm && !gm->ThisScene.empty() ? gm->ThisScene : world().activeScene().name();
    EventCenter::GetInstance().Clear();
    // The callback captures nothing, so it does not depend on this button outliving the old scene.
    ScenesMgr::GetInstance().LoadScene(scene, [] {
        bindJoystickCanvas();
        UIManager& ui = UIManager::GetInstance();
        ui.ShowPanel(ConstDefine::UIStr::StartPanel, E_UI_Layer::System);
        ui.HidePanel(ConstDefine::UIStr::JoyStickPanel);
    });
}

TIPTOE_TYPE(TestButton) {
    t.base<engine::Behaviour>().op("clickBT", &TestButton::clickBT);
}
