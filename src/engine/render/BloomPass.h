#pragma once
// The bloom shader's material: its five passes (one program each, built when first
// drawn with) and the values they read, "_Filter" (threshold, threshold - knee,
// 2 knee, 0.25 / knee), "_Intensity" (linear) and "_SourceTex" (the camera's
// picture, for the final pass). The image effect that owns one makes the chain of
// smaller pictures with it; the programs are freed with it.
//
// The chain's small end, its tail, can be drawn in two passes whatever its length:
// all its levels side by side in one target, each a box of the level above the
// tail as wide as the chain's boxes make it, then all added back onto that level
// at once, each up-sampled smoothly (a cubic B-spline, which is what repeated
// tent up-sampling tends to). Each pass into another target costs a software
// rasteriser a fixed wait, which for a few-pixel level is all of its cost.
//
// Shaders by name: "Bloom" (render/shaders/bloom.frag.glsl) is the one there is.
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ImageEffectContext;
class RenderTarget;
class Shader;

class BloomPass {
  public:
    static constexpr int kPassCount = 5;
    // Programs beyond the five passes: the tail's way down and back up.
    static constexpr int kTailDownProgram = 5, kTailUpProgram = 6, kAddGlowProgram = 7,
                         kProgramCount = 8;
    static constexpr int kMaxTailLevels = 15;
    using Area = std::array<int, 4>;  // x, y, w, h in pixels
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

    // The final pass when `destination` already holds the camera's picture (a
    // plain copy, made before the chain): the glow is added onto it by blending.
    // One texture read a pixel instead of two; at full size that is most of the
    // effect's pixel work.
    bool addGlow(const RenderTarget& glow, RenderTarget& destination, ImageEffectContext& context);
    // Draws the tail into `atlas`: level j (0-based) into `levels[j]`, a box of
    // `base` two of that level's pixels wide (about 2^(j+2) texels, read with
    // 2^(j+1) x 2^(j+1) taps). At most kMaxTailLevels levels.
    bool drawTail(const RenderTarget& base, RenderTarget& atlas, const std::vector<Area>& levels,
                  ImageEffectContext& context);
    // Adds every tail level of `atlas` onto `base`, up-sampled to its size.
    bool addTail(const RenderTarget& atlas, const std::vector<Area>& levels, RenderTarget& base,
                 ImageEffectContext& context);

  private:
    BloomPass() = default;
    Shader* program(int pass);

    std::array<std::unique_ptr<Shader>, kProgramCount> programs_;
    std::array<float, 4> filter_{1, 0.5f, 1, 0.5f};
    float intensity_ = 1;
    const RenderTarget* sourceTex_ = nullptr;
    bool broken_ = false;
};

}  // namespace engine
