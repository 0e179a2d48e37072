#pragma once
// An image effect on a camera that makes the bright parts of its picture glow:
// the picture, thresholded, goes down a chain of ever smaller copies (the first
// at half size), comes back up blurred, each level added onto the next larger
// one, and the glow is added onto the picture. The half-size and quarter-size
// levels share a top target and the chain's few-pixel end another, each drawn in
// one pass (BloomPass.h tells how); the slots of levels that share a target all
// hold it.
//
// The camera's picture is 8 bits a channel, so nothing is brighter than 1: a
// threshold below 1 (0.6 to 0.8) is what makes light colours glow.
//
//   - type: BloomEffect
//     intensity: 0.6      # gamma space
//     iterations: 4       # levels, the half-size one included; 1..16
//     threshold: 0.75
//     softThreshold: 0.5  # soft knee, as a fraction of the threshold
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/ImageEffect.h"
#include "engine/services/Log.h"

namespace engine {
class BloomPass;
}

class BloomEffect : public engine::ImageEffect {
  public:
    static constexpr int BoxDownPrefilterPass = 0;
    static constexpr int BoxDownPass = 1;
    static constexpr int BoxUpPass = 2;
    static constexpr int ApplyBloomPass = 3;
    static constexpr int DebugBloomPass = 4;
    static constexpr int kSlots = 16;

    std::string bloomShader = "Bloom";
    float intensity = 1;
    int iterations = 4;
    float threshold = 1;
    float softThreshold = 0.5f;
    bool debug = false;
    std::array<engine::RenderTarget*, kSlots> textures{};

    void render(const engine::RenderTarget& source, engine::RenderTarget& destination,
                engine::ImageEffectContext& context) override;
    void OnDestroy() override;

    // The bloom material, made from `bloomShader` on first use; nullptr (reported
    // once) when there is no such shader. It is this effect's own and goes with it.
    std::shared_ptr<engine::BloomPass> material();
    // `iterations` within 1..16; a value outside is reported once.
    int clampedIterations();

    // "_Filter" of a threshold and its soft knee.
    static std::array<float, 4> Filter(float threshold, float softThreshold);
    // The chain's picture sizes for a source of `width` x `height`: the half-size
    // level, then halves while the last is at least 4 pixels high, at most
    // `levels` in all; none narrower than a pixel.
    static std::vector<std::pair<int, int>> LevelSizes(int width, int height, int levels);
    using Area = std::array<int, 4>;  // x, y, w, h in pixels
    // Where the chain's tail starts: the index of the first level after the
    // half-size one of at most kTailPixels pixels; otherwise the last level. The
    // levels after it are drawn side by side in one target.
    static constexpr int kTailPixels = 32768;
    static size_t TailBase(const std::vector<std::pair<int, int>>& sizes);
    // The areas of the top target, the half-size level's at its origin and, when
    // `withQuarter`, the quarter-size level's beside it from the next multiple of
    // kTailColumn pixels; and the target's size.
    static std::vector<Area> TopAreas(const std::vector<std::pair<int, int>>& sizes,
                                      bool withQuarter, std::pair<int, int>& topSize);
    // The tail levels' areas in that target, left to right along its bottom, each
    // from a multiple of kTailColumn pixels, and the target's size. A software
    // rasteriser works in tiles of 64 x 64 pixels, one thread a tile: with each
    // level in tiles of its own, the small levels' wide boxes run side by side.
    static constexpr int kTailColumn = 64;
    static std::vector<Area> TailAreas(const std::vector<std::pair<int, int>>& sizes, size_t base,
                                       std::pair<int, int>& atlasSize);

  private:
    // Draws the levels after `base` and adds them back onto it (the area
    // `baseArea` of `baseTarget`), in two passes.
    bool drawTail(const std::vector<std::pair<int, int>>& sizes, size_t base,
                  engine::RenderTarget& baseTarget, const Area& baseArea,
                  engine::ImageEffectContext& context);

    std::shared_ptr<engine::BloomPass> bloom;
    bool noShader_ = false;
    engine::LogOnce iterationsReport_;
};
