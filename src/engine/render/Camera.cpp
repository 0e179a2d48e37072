/*
 * Turns a camera's settings and its entity's transform into view and projection matrices, and
 * converts points between the world and the screen. The conversions work from the tangent of half
 * the field of view instead of the matrices, under the same angle clamp, so a change to one needs
 * the other changed too. A camera is known to its world's Renderer between OnEnable and OnDisable,
 * and main() asks that system of the current world.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

Camera* Camera::main() {
    if (!World::hasCurrent()) return nullptr;
    Renderer* r = World::current().system<Renderer>();
    return r ? r->mainCamera() : nullptr;
}

// A height of 0 gives 1, and the width counts as at least 1, so the ratio stays above 0 for the
// divisions that use it.
float Camera::aspect() const {
    return Screen::height > 0 ? float(std::max(Screen::width, 1)) / float(Screen::height) : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    return Mat4::view(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix() const {
    float n = std::max(nearClip, 1e-3f);
    // Keeps the depth range from being empty: near 5 with far 2 gives 5 and 5.001.
    float f = std::max(farClip, n + 1e-3f);
    float fov = Mathf::Clamp(fieldOfView, 1e-2f, 179.0f);
    return Mat4::perspective(fov, aspect(), n, f);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 local = Quat::inverse(transform().rotation()) * (world - transform().position());
    float t = std::tan(Mathf::Clamp(fieldOfView, 1e-2f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    float z = local.z;
    // Stands in for a depth near 0 in the divisions; the caller still gets the real z.
    float dz = std::fabs(z) > 1e-6f ? z : 1e-6f;
    float ndcX = local.x / (dz * t * aspect());
    float ndcY = local.y / (dz * t);
    return {(ndcX * 0.5f + 0.5f) * float(Screen::width),
            (ndcY * 0.5f + 0.5f) * float(Screen::height), z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float t = std::tan(Mathf::Clamp(fieldOfView, 1e-2f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    float ndcX = Screen::width > 0 ? screen.x / float(Screen::width) * 2 - 1 : 0;
    float ndcY = Screen::height > 0 ? screen.y / float(Screen::height) * 2 - 1 : 0;
    // Multiplying by the depth undoes WorldToScreenPoint's division, so z = 0 gives the camera's
    // own position.
    Vec3 local{ndcX * t * aspect() * screen.z, ndcY * t * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screenPointToRay(Vec3 screen) const {
    // The floor keeps this point away from the camera's position, since the direction is the
    // difference of the two.
    Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, std::max(nearClip, 1e-3f)});
    Vec3 dir = (nearPoint - transform().position()).normalized();
    return {nearPoint, dir};
}

void Camera::OnEnable() {
    world().systemOrAdd<Renderer>().add(this);
}
void Camera::OnDisable() {
    // Looks the system up without adding one, unlike OnEnable.
    if (Renderer* r = world().system<Renderer>()) r->remove(this);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::Camera, "Camera") {
    t.base<engine::Component>()
        .field("fieldOfView", &engine::Camera::fieldOfView).range(1, 179)
        .field("nearClip", &engine::Camera::nearClip).range(0.0001, 100000)
        .field("farClip", &engine::Camera::farClip).range(0.001, 1000000)
        .field("cullingMask", &engine::Camera::cullingMask)
        .field("clearMode", &engine::Camera::clearMode)
        .field("clearColour", &engine::Camera::clearColour)
        .field("depth", &engine::Camera::depth);
}
