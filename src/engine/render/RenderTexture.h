#pragma once
// A picture that a camera draws into and a canvas image shows (a live minimap
// view). This is only its size and identity: the GL picture behind it belongs
// to the renderer (CameraTargets), made when the camera first draws into it and
// freed with the renderer's GL state, so a texture shared by game objects never
// holds GL names past their context.
namespace engine {

class RenderTexture {
  public:
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_, height_;
};

}  // namespace engine
