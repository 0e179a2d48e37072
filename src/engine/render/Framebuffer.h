#pragma once
// A GL framebuffer of one size with the pictures it draws into: textures
// (linear filtering, clamped at the edges) and an optional depth buffer, made
// attachment by attachment and freed together. RenderTarget and ShadowMap are
// each one of these. GL types are passed as their plain integer values.
#include <vector>

namespace engine {

class Framebuffer {
  public:
    Framebuffer(int width, int height);
    // The window's framebuffer (0) at its size: nothing is made, attached or freed.
    struct Window {};
    Framebuffer(int width, int height, Window) : width_(width), height_(height) {}
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Makes a texture (`internalFormat`, pixels of `format` and `type`) and attaches
    // it at `attachment`; returns its name. The texture is left bound.
    unsigned attachTexture(unsigned attachment, int internalFormat, unsigned format, unsigned type);
    // A 24-bit depth buffer with 8 stencil bits (outlines mark pixels there), never
    // read back.
    void attachDepthBuffer();
    // Depth only: no colour is drawn or read.
    void dropColour();
    // Whether the attachments make a complete framebuffer; unbinds it.
    bool complete();

    int width() const { return width_; }
    int height() const { return height_; }
    unsigned id() const { return fbo_; }
    bool hasDepthBuffer() const { return depthBuffer_ != 0; }
    // Binds for drawing and sets the viewport to the whole picture.
    void bind() const;
    // Copies the colour, pixel for pixel, into the framebuffer `destination`
    // (0: the window) of the same size.
    void blitColourTo(unsigned destination) const;

  private:
    int width_, height_;
    unsigned fbo_ = 0, depthBuffer_ = 0;
    std::vector<unsigned> textures_;
};

}  // namespace engine
