#pragma once
// The GL pictures of the render textures that cameras draw into: one render
// target (colour and depth) per live texture, made on first use and dropped at
// the end of a frame once nothing holds its texture any more.
#include <map>
#include <memory>

#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class CameraTargets {
  public:
    // The target to draw `texture` into (nullptr when it cannot be made).
    RenderTarget* targetFor(const std::shared_ptr<RenderTexture>& texture);
    // The GL texture to show for `texture`; 0 when nothing was drawn into it yet.
    unsigned textureOf(const RenderTexture* texture) const;
    void endFrame();

  private:
    struct Entry {
        std::weak_ptr<RenderTexture> texture;
        std::unique_ptr<RenderTarget> target;
    };
    std::map<const RenderTexture*, Entry> entries_;
};

}  // namespace engine
