/*
 * Copies the main camera's rotation onto the canvas late in each frame; without a main camera the
 * last rotation stays.
 */
#include "ui/FindPlayerCanvas.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"

void FindPlayerCanvas::LateUpdate() {
    if (engine::Camera* cam = engine::Camera::main())
        transform().setRotation(cam->transform().rotation());
}

TIPTOE_TYPE(FindPlayerCanvas) {
    t.base<engine::Behaviour>();
}
