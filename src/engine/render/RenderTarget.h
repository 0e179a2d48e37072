#pragma once
// An off-screen picture to draw into: a framebuffer with an RGBA8 colour texture
// and (optionally) a depth buffer. Cameras with image effects draw into one;
// effects read one and write another. The window itself can stand as one to be
// drawn into (it has no texture to read).
#include <memory>

#include "engine/render/Framebuffer.h"

namespace engine {

class RenderTarget {
  public:
    RenderTarget(int width, int height, bool withDepth);
    // The window's framebuffer, when it has 8-bit colour, 24-bit depth and 8 stencil
    // bits at `width` x `height` (what the renderer's own pictures have); else nullptr.
    static std::unique_ptr<RenderTarget> window(int width, int height);
    bool isWindow() const { return window_; }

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
    RenderTarget(int width, int height, Framebuffer::Window);

    Framebuffer framebuffer_;
    unsigned colour_ = 0;
    bool valid_ = false;
    bool window_ = false;
};

}  // namespace engine
