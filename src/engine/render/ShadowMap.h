#pragma once
// The main light's shadow map: a depth texture seen from the light through an
// orthographic box fitted around the part of the main camera's view that gets
// shadows (up to the shadow distance). The box is fitted to a sphere around that
// part of the view and moved in whole texels, so shadow edges stay still while
// the camera turns and moves.
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/render/Framebuffer.h"

namespace engine {

class Camera;

class ShadowMap {
  public:
    struct Fit {
        Mat4 view, projection;
        Mat4 viewProjection;
        float radius = 0;      // half the box's width, metres
        float texelWorld = 0;  // metres per shadow-map texel
        Vec3 centre;
    };
    // `lightDirection`: the way the light travels. `corners`: the 8 corners of the
    // shadowed slice of the view. `behind`: how far behind the slice (towards the
    // light) casters are still caught.
    static Fit fit(Vec3 lightDirection, const Vec3 (&corners)[8], int resolution,
                   float behind = 60.0f);
    // The corners of the camera's view from its near plane to `distance`.
    static void viewCorners(const Camera& camera, float distance, Vec3 (&out)[8]);

    explicit ShadowMap(int resolution);

    int resolution() const { return framebuffer_.width(); }
    unsigned texture() const { return texture_; }
    bool valid() const { return valid_; }
    // Binds the map's framebuffer and viewport and clears the depth.
    void begin() const;

  private:
    Framebuffer framebuffer_;
    unsigned texture_ = 0;
    bool valid_ = false;
};

}  // namespace engine
