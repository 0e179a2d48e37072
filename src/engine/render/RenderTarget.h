#pragma once
// An off-screen picture to draw into: a framebuffer with an RGBA8 colour texture
// and (optionally) a depth buffer. Cameras with image effects draw into one;
// effects read one and write another.
#include "engine/render/Framebuffer.h"

namespace engine {

class RenderTarget {
  public:
    RenderTarget(int width, int height, bool withDepth);

    int width() const { return framebuffer_.width(); }
    int height() const { return framebuffer_.height(); }
    bool hasDepth() const { return framebuffer_.hasDepthBuffer(); }
    bool valid() const { return valid_; }
    unsigned framebuffer() const { return framebuffer_.id(); }
    unsigned colourTexture() const { return colour_; }
    // Binds for drawing and sets the viewport to the whole target.
    void bind() const { framebuffer_.bind(); }
    // Copies the picture into `destination` (of the same size).
    void copyTo(const RenderTarget& destination) const {
        framebuffer_.blitColourTo(destination.framebuffer());
    }
    // Copies the picture into the window's framebuffer (of the same size).
    void copyToWindow() const { framebuffer_.blitColourTo(0); }

  private:
    Framebuffer framebuffer_;
    unsigned colour_ = 0;
    bool valid_ = false;
};

}  // namespace engine
