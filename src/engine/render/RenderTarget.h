#pragma once
// An off-screen picture to draw into: a framebuffer with an RGBA8 colour texture
// and (optionally) a depth buffer. Cameras with image effects draw into one;
// effects read one and write another.
namespace engine {

class RenderTarget {
  public:
    RenderTarget(int width, int height, bool withDepth);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasDepth() const { return depth_ != 0; }
    bool valid() const { return valid_; }
    unsigned framebuffer() const { return fbo_; }
    unsigned colourTexture() const { return colour_; }
    // Binds for drawing and sets the viewport to the whole target.
    void bind() const;

  private:
    int width_, height_;
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    bool valid_ = false;
};

}  // namespace engine
