/*
 * Gives the entity the main camera's rotation at each LateUpdate, and also on demand through the
 * operation registered as "Face".
 */
#include "engine/render/Billboard.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace engine {

void Billboard::LateUpdate() {
    face();
}

void Billboard::face() {
    if (Camera* camera = Camera::main()) transform().setRotation(camera->transform().rotation());
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::Billboard, "Billboard") {
    t.base<engine::Behaviour>().op("Face", &engine::Billboard::face);
}
