#pragma once
// What an image effect draws with: full-screen passes with its own fragment
// shader, copies, and the pool of temporary render targets.
//
// A pass's fragment shader (no #version line) receives
//   in vec2 vUv;                  // 0..1 across the target
//   uniform sampler2D uSource;    // the source picture
//   uniform vec2 uTexel;          // 1 / source size
// and writes `out vec4 fragColour`.
#include <map>
#include <memory>
#include <string>

#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/Shader.h"

namespace engine {

class ImageEffectContext {
  public:
    explicit ImageEffectContext(RenderTargetPool& pool) : pool_(pool) {}
    ~ImageEffectContext();

    RenderTargetPool& pool() { return pool_; }
    // The pass shader built from `fragmentSource` (compiled once per name);
    // nullptr after logging the compiler's message.
    Shader* shader(const std::string& name, const char* fragmentSource);
    // Binds `destination`, `source` as uSource, and draws one full-screen pass.
    // Set further uniforms on the shader before calling (it is in use after
    // shader(); draw() binds it again). `additive`: the pass is added onto what
    // `destination` holds instead of replacing it.
    void draw(const RenderTarget& source, RenderTarget& destination, Shader& shader,
              bool additive = false);
    // The same pass drawn only into the pixels x, y, w, h of `destination`; passes
    // into one target one after another share its binding.
    void drawArea(const RenderTarget& source, RenderTarget& destination, Shader& shader,
                  const int (&area)[4], bool additive = false);
    void copy(const RenderTarget& source, RenderTarget& destination);
    // Draws `source` into the window's framebuffer (of the same size), texel for
    // texel. A draw, not a blit: a software rasteriser's blit into the window is a
    // program it compiles in every run, where a draw's shader comes from its cache.
    bool copyToWindow(const RenderTarget& source);

  private:
    void bindPass(const RenderTarget& source, RenderTarget& destination, Shader& shader,
                  bool additive);
    void drawTriangle();

    RenderTargetPool& pool_;
    std::map<std::string, std::unique_ptr<Shader>> shaders_;
    std::map<std::string, bool> failed_;
    unsigned vao_ = 0;
};

}  // namespace engine
