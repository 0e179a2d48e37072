#pragma once
// Paints a level seen straight from above into an RGBA picture: every opaque
// triangle of the meshes drawn, the highest surface winning at each pixel, lit
// by its slope, with a dark line where the height steps (wall edges), so walls,
// grass and paths read at a glance on the minimap. Rows run from the level's
// far edge (largest z) down, so north is up as on the minimap.
#include <cstdint>
#include <vector>

#include "engine/math/Rgba.h"
#include "engine/math/Vec3.h"

namespace mapbake {

class TopDownPainter {
  public:
    // The rectangle [minX, maxX] x [minZ, maxZ] at `pixelsPerMetre`.
    TopDownPainter(float minX, float minZ, float maxX, float maxZ, float pixelsPerMetre);

    int width() const { return width_; }
    int height() const { return height_; }
    // One triangle in world space with its colour.
    void triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Rgba colour);
    // The picture: `ground` where nothing was drawn; RGBA, rows from the top.
    std::vector<std::uint8_t> finish(engine::Rgba ground) const;

  private:
    float minX_, maxZ_, ppm_;
    int width_, height_;
    std::vector<float> top_;  // the height of what is drawn at each pixel
    std::vector<engine::Rgba> colour_;
};

}  // namespace mapbake
