#pragma once
// Draws the canvases' quads over the 3D picture, in list order: textured or flat,
// tinted, with radial fill and clip rectangles. Consecutive quads with the same
// picture and clip go out in one draw.
#include <memory>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/ui/CanvasDrawList.h"

namespace engine {

class CameraTargets;
class TextureCache;

class CanvasPainter {
  public:
    ~CanvasPainter();
    // Builds the shader and the quad buffers (once: later calls answer true); false
    // with `error` when the shader cannot be built.
    bool init(std::string& error);
    // Draws into the bound framebuffer of `width` × `height` pixels.
    // Quads showing a camera's picture take it from `cameraTargets`.
    int draw(const CanvasDrawList& list, int width, int height, TextureCache& textures,
             unsigned clampSampler, const CameraTargets* cameraTargets = nullptr);

  private:
    std::unique_ptr<Shader> shader_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
    std::vector<float> vertices_;
};

}  // namespace engine
