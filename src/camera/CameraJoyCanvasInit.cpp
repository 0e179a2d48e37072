/*
 * Binds the canvas on this entity to the main camera's entity, once in Awake and again on each
 * call of Init.
 */
#include "camera/CameraJoyCanvasInit.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Camera.h"

void CameraJoyCanvasInit::Awake() {
    Instance = this;
    Init();
}

void CameraJoyCanvasInit::Init() {
    auto* canvas = entity().getComponent<engine::ui::Canvas>();
    if (!canvas) return;
    // Looked up by name on every call, since a camera kept from before may have gone with its
    // scene.
    engine::Entity* camera = world().find(engine::Camera::kMainCameraName);
    canvas->worldCamera = camera;
    canvas->renderMode = camera ? engine::ui::RenderMode::Camera : engine::ui::RenderMode::Overlay;
}

TIPTOE_TYPE(CameraJoyCanvasInit) {
    t.base<engine::Behaviour>().op("Init", &CameraJoyCanvasInit::Init);
}
