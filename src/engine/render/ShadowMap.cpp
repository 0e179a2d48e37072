/*
 * Fits an orthographic light box around a slice of the camera's view and owns the depth texture
 * that is drawn through it. viewCorners() gives the slice's eight corners, fit() turns them into
 * matrices without touching GL, and begin() readies the framebuffer for the casters. The
 * resolution given to fit() has to match the map's, since the texel snapping is worked out from
 * it.
 */
#include "engine/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"

namespace engine {

ShadowMap::Fit ShadowMap::fit(Vec3 lightDirection, const Vec3 (&corners)[8], int resolution,
                              float behind) {
    Fit f;
    Vec3 dir = lightDirection.normalized();
    if (dir.sqrMagnitude() == 0) dir = Vec3{0, -1, 0};
    Vec3 centre{};
    for (const Vec3& c : corners) centre += c;
    centre = centre / 8.0f;
    float radius = 0;
    // The distance to the farthest corner stays the same when the camera only turns, so the box
    // keeps its size.
    for (const Vec3& c : corners) radius = std::max(radius, Vec3::distance(c, centre));
    // Whole half-metres: the box size does not flicker with tiny camera changes.
    radius = std::ceil(radius * 2.0f) * 0.5f + 0.5f;
    // Near vertical, world up is almost parallel to the light and gives no steady sideways axis,
    // so forward takes its place.
    Quat rot = Quat::lookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    // The view turns but does not move with the camera, which keeps the texel grid below fixed in
    // the world.
    Mat4 view = Mat4::view({}, rot);
    Vec3 c = view.transformAffine(centre);
    float texel = 2 * radius / float(std::max(resolution, 1));
    // With radius 16 and 1024 texels a texel is 0.03125, so c.x = 1.04 (33.28 texels) drops to 33
    // texels, 1.03125.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    f.view = view;
    f.projection = Mat4::orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                      c.z - radius - behind, c.z + radius);
    f.viewProjection = f.projection * f.view;
    f.radius = radius;
    f.texelWorld = texel;
    f.centre = centre;
    return f;
}

void ShadowMap::viewCorners(const Camera& camera, float distance, Vec3 (&out)[8]) {
    const Transform& t = camera.transform();
    Vec3 pos = t.position();
    Vec3 fwd = t.forward(), right = t.right(), up = t.up();
    float tanHalf =
        std::tan(Mathf::Clamp(camera.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    float aspect = camera.aspect();
    float dists[2] = {std::max(camera.nearClip, 1e-3f), std::max(distance, camera.nearClip + 0.1f)};
    int i = 0;
    for (float d : dists) {
        // At a 90 degree field of view tanHalf is 1, so d = 10 gives hh = 10, and an aspect of 1.5
        // gives hw = 15.
        float hh = d * tanHalf, hw = hh * aspect;
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sx = -1; sx <= 1; sx += 2)
                out[i++] = pos + fwd * d + right * (hw * float(sx)) + up * (hh * float(sy));
    }
}

ShadowMap::ShadowMap(int resolution) : framebuffer_(resolution, resolution) {
    texture_ = framebuffer_.attachTexture(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24,
                                          GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    // Sampled as a shadow: the hardware compares each depth with the one looked up.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // Both compare settings go to the bound texture, so they rely on attachTexture leaving the new
    // one bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    framebuffer_.dropColour();
    valid_ = framebuffer_.complete();
}

void ShadowMap::begin() const {
    framebuffer_.bind();
    // The clear obeys the depth mask, which the last frame's canvas or image effects left off;
    // without this the map keeps every earlier frame's casters.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine
