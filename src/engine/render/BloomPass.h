#pragma once
// The bloom shader's material: its five passes (one program each, built when first
// drawn with) and the values they read, "_Filter" (threshold, threshold - knee,
// 2 knee, 0.25 / knee), "_Intensity" (linear) and "_SourceTex" (the camera's
// picture, for the final pass). The image effect that owns one makes the chain of
// smaller pictures with it; the programs are freed with it.
//
// The effect's chain is drawn in few passes, because each pass into another
// target costs a software rasteriser a fixed wait for its threads, which for a
// small level is all of its cost. Its top target holds the half-size level and,
// beside it when nothing lies between it and the tail, the quarter-size one, both
// drawn straight from the picture in one pass. The small end, its tail, is drawn
// in two passes whatever its length: all its levels side by side in one target,
// each a box of the tail's base as wide as the chain's boxes make it, then all
// added back onto the base at once, each up-sampled smoothly (a cubic B-spline,
// which is what repeated tent up-sampling tends to). The final pass reads the top
// target's levels with one tap each.
//
// Shaders by name: "Bloom" (render/shaders/bloom.frag.glsl) is the one there is.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ImageEffectContext;
class RenderTarget;
class Shader;

class BloomPass {
  public:
    static constexpr int kPassCount = 5;
    // Programs beyond the five passes: the tail's way down and back up, the
    // quarter-size level of the top target and the glow of its levels. Each has
    // variants with its loop counts fixed (a software rasteriser runs a loop of
    // fixed length unrolled, one of uniform length under a mask).
    static constexpr int kTailDownProgram = 5, kTailUpProgram = 6, kTopQuarterProgram = 7,
                         kTopGlowProgram = 8;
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

    // Draws the top target `top` from the picture `source`: the half-size level
    // into `half` and, when given, the quarter-size one (each pixel the mean of the
    // 4 x 4 picture pixels under it) into `quarter`. Both thresholded by "_Filter".
    // The drawing is sent off at once, so that work on this thread (a copy of the
    // picture) runs beside a software rasteriser's.
    bool drawTop(const RenderTarget& source, RenderTarget& top, const Area& half,
                 const Area* quarter, ImageEffectContext& context);
    // How the glow of the top target reaches the destination.
    enum class Glow {
        Added,       // blended onto what the destination holds (a copy of the picture)
        WithSource,  // added to "_SourceTex" and written
        Alone,       // written alone (the debug view)
    };
    // The final pass: the glow of `top`'s levels at `areas` (the half-size level,
    // then the quarter-size one if there; a level alone fills `top`), each
    // up-sampled with one bilinear tap and scaled by "_Intensity", into
    // `destination`. One texture read a level a pixel; at full size that is most
    // of the effect's pixel work.
    bool drawGlow(const RenderTarget& top, const std::vector<Area>& areas,
                  RenderTarget& destination, Glow glow, ImageEffectContext& context);
    // Draws the tail into `atlas`: level j (0-based) into `levels[j]`, a box of the
    // base (the area `base` of `baseTarget`) two of that level's pixels wide (about
    // 2^(j+2) texels, read with 2^(j+1) x 2^(j+1) taps). At most kMaxTailLevels.
    bool drawTail(const RenderTarget& baseTarget, const Area& base, RenderTarget& atlas,
                  const std::vector<Area>& levels, ImageEffectContext& context);
    // Adds every tail level of `atlas` onto the area `base` of `baseTarget`,
    // up-sampled to its size.
    bool addTail(const RenderTarget& atlas, const std::vector<Area>& levels,
                 RenderTarget& baseTarget, const Area& base, ImageEffectContext& context);

  private:
    BloomPass() = default;
    // The program of `pass` with VARIANT defined as `variant`: the taps a side of
    // a tail level (5), the tail's levels (6), or the top levels less one plus 2
    // when the camera's picture is added (8).
    Shader* program(int pass, int variant = 0);

    std::map<std::pair<int, int>, std::unique_ptr<Shader>> programs_;
    std::array<float, 4> filter_{1, 0.5f, 1, 0.5f};
    float intensity_ = 1;
    const RenderTarget* sourceTex_ = nullptr;
    bool broken_ = false;
};

}  // namespace engine
