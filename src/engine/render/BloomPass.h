#pragma once
// The bloom shader's material: its five passes (one program each, built when first
// drawn with) and the values they read, "_Filter" (threshold, threshold - knee,
// 2 knee, 0.25 / knee), "_Intensity" (linear) and "_SourceTex" (the camera's
// picture, for the final pass). The image effect that owns one makes the chain of
// smaller pictures with it; the programs are freed with it.
//
// Shaders by name: "Bloom" (render/shaders/bloom.frag.glsl) is the one there is.
#include <array>
#include <memory>
#include <string>

namespace engine {

class ImageEffectContext;
class RenderTarget;
class Shader;

class BloomPass {
  public:
    static constexpr int kPassCount = 5;
    static constexpr const char* kShaderName = "Bloom";

    // The material of the shader named `shader`; nullptr with `error` for a name
    // that no bloom shader has.
    static std::unique_ptr<BloomPass> create(const std::string& shader, std::string& error);
    ~BloomPass();
    BloomPass(const BloomPass&) = delete;
    BloomPass& operator=(const BloomPass&) = delete;

    void setFilter(const std::array<float, 4>& filter) { filter_ = filter; }
    const std::array<float, 4>& filter() const { return filter_; }
    void setIntensity(float linear) { intensity_ = linear; }
    float intensity() const { return intensity_; }
    void setSourceTex(const RenderTarget* source) { sourceTex_ = source; }

    // Draws `source` into `destination` with pass `pass` (0..4); pass 2 adds onto
    // what `destination` holds. False when the pass's program cannot be built
    // (reported once); the caller then shows its picture unchanged.
    bool draw(const RenderTarget& source, RenderTarget& destination, int pass,
              ImageEffectContext& context);

  private:
    BloomPass() = default;
    Shader* program(int pass);

    std::array<std::unique_ptr<Shader>, kPassCount> programs_;
    std::array<float, 4> filter_{1, 0.5f, 1, 0.5f};
    float intensity_ = 1;
    const RenderTarget* sourceTex_ = nullptr;
    bool broken_ = false;
};

}  // namespace engine
