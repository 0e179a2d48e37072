/*
 * Adds a glow to the picture: its bright parts go into a half-size level, are blurred down through
 * smaller levels, added back up and laid over the source. Filter, LevelSizes, TailBase, TopAreas
 * and TailAreas only compute numbers and layout; render does the drawing, and drawTail handles the
 * smallest levels, packed side by side in one target. While render runs, textures records which
 * target holds each level. If a drawing step fails, the plain source replaces the result.
 */
#include "effects/BloomEffect.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/math/Mathf.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/BloomPass.h"
#include "engine/render/ImageEffectContext.h"
#include "engine/render/RenderTarget.h"

// Values for a soft threshold: the threshold, the start of the knee, its width, and the factor for
// its curve. Threshold 1 with softness 0.5 gives 1, 0.5, 1 and about 0.5. The small addend avoids
// a division by zero when the knee is 0.
std::array<float, 4> BloomEffect::Filter(float threshold, float softThreshold) {
    const float knee = threshold * softThreshold;
    return {threshold, threshold - knee, 2 * knee, 0.25f / (knee + 0.00001f)};
}

// Level 0 is half the picture and each further level half the one before, rounded down: 1920 x
// 1080 with three levels gives 960 x 540, 480 x 270 and 240 x 135. Halving stops once the height
// is below 4, so there may be fewer levels than asked for.
std::vector<std::pair<int, int>> BloomEffect::LevelSizes(int width, int height, int levels) {
    int w = width / 2, h = height / 2;
    std::vector<std::pair<int, int>> sizes{{w, h}};
    while (int(sizes.size()) < levels && h >= 4) {
        w = std::max(1, w / 2);  // a narrow picture's levels stay a pixel wide
        h /= 2;
        sizes.emplace_back(w, h);
    }
    return sizes;
}

// The base is the first level after level 0 with at most kTailPixels pixels; the levels after it
// form the tail. If none is that small, the last level is the base and there is no tail.
size_t BloomEffect::TailBase(const std::vector<std::pair<int, int>>& sizes) {
    for (size_t i = 1; i < sizes.size(); ++i)
        if (sizes[i].first * sizes[i].second <= kTailPixels) return i;
    return sizes.empty() ? 0 : sizes.size() - 1;
}

std::vector<BloomEffect::Area> BloomEffect::TopAreas(const std::vector<std::pair<int, int>>& sizes,
                                                      bool withQuarter,
                                                      std::pair<int, int>& topSize) {
    const auto [w, h] = sizes.at(0);
    std::vector<std::array<int, 4>> areas{{0, 0, w, h}};
    topSize = {w, h};
    if (withQuarter && sizes.size() > 1) {
        // Rounds up to a whole number of columns: if kTailColumn were 16, a width of 20 would put
        // the second area at 32.
        const int x = (w + kTailColumn - 1) / kTailColumn * kTailColumn;
        areas.push_back({x, 0, sizes[1].first, sizes[1].second});
        topSize = {x + sizes[1].first, std::max(h, sizes[1].second)};
    }
    return areas;
}

std::vector<BloomEffect::Area> BloomEffect::TailAreas(
    const std::vector<std::pair<int, int>>& sizes, size_t base, std::pair<int, int>& atlasSize) {
    std::vector<std::array<int, 4>> areas;
    atlasSize = {0, 0};
    int x = 0;
    for (size_t i = base + 1; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        areas.push_back({x, 0, w, h});
        // The atlas ends at the last area's right edge, without rounding; only the start of the
        // next area is rounded up.
        atlasSize = {x + w, std::max(atlasSize.second, h)};
        x += (w + kTailColumn - 1) / kTailColumn * kTailColumn;
    }
    return areas;
}

// Levels index textures, so their number must stay within the slots. The field itself keeps the
// value it was given.
int BloomEffect::clampedIterations() {
    if (iterations >= 1 && iterations <= kSlots) return iterations;
    iterationsReport_.warn([&] {
        return "BloomEffect on \"" + entity().name() + "\": iterations " +
               std::to_string(iterations) + " is outside 1.." + std::to_string(kSlots) +
               "; using " + std::to_string(std::clamp(iterations, 1, kSlots));
    });
    return std::clamp(iterations, 1, kSlots);
}

// Creates the pass on first use and keeps it. noShader_ remembers a failure, so later frames
// neither try again nor repeat the error.
std::shared_ptr<engine::BloomPass> BloomEffect::material() {
    if (bloom || noShader_) return bloom;
    std::string error;
    bloom = engine::BloomPass::create(bloomShader, error);
    if (!bloom) {
        noShader_ = true;
        engine::Log::error("BloomEffect on \"" + entity().name() + "\": " + error);
    }
    return bloom;
}

void BloomEffect::OnDestroy() {
    bloom.reset();
}

void BloomEffect::render(const engine::RenderTarget& source, engine::RenderTarget& destination,
                         engine::ImageEffectContext& context) {
    engine::BloomPass* pass = material().get();
    const int w = source.width() / 2, h = source.height() / 2;
    // A source side of 1 halves to 0, which leaves nothing to draw into, so the picture is passed
    // on unchanged.
    if (!pass || w < 1 || h < 1) {
        context.copy(source, destination);
        return;
    }
    pass->setFilter(Filter(threshold, softThreshold));
    pass->setIntensity(engine::Mathf::gammaToLinear(intensity));
    engine::RenderTargetPool& pool = context.pool();
    const auto sizes = LevelSizes(source.width(), source.height(), clampedIterations());
    const size_t base = TailBase(sizes);
    // The quarter-size level shares the top target when nothing lies between it
    // and the tail; larger pictures go down the plain chain to the tail's base.
    const bool quarterOnTop = sizes.size() > 1 && base == 1;
    std::pair<int, int> topSize;
    const auto top = TopAreas(sizes, quarterOnTop, topSize);

    bool ok = true;
    engine::RenderTarget* topTarget = pool.get(topSize.first, topSize.second, false);
    textures[0] = topTarget;
    // Levels 0 and 1 are then two areas of one target, which is why it goes back to the pool only
    // once.
    if (quarterOnTop) textures[1] = topTarget;
    ok &= pass->drawTop(source, *topTarget, top[0], quarterOnTop ? &top[1] : nullptr, context);
    // A picture of the same size is copied into the destination and the glow
    // added onto the copy last: cheaper than reading both in the final pass. The
    // copy is made while the top target is being drawn (drawTop sends it off at
    // once; a software rasteriser copies on this thread and draws on its own).
    const bool copied =
        !debug && source.width() == destination.width() && source.height() == destination.height();
    if (copied) source.copyTo(destination);
    const size_t chainEnd = quarterOnTop ? 0 : base;  // the last level of the plain chain
    engine::RenderTarget* current = topTarget;
    for (size_t i = 1; i <= chainEnd; ++i) {
        textures[i] = pool.get(sizes[i].first, sizes[i].second, false);
        ok &= pass->draw(*current, *textures[i], BoxDownPass, context);
        current = textures[i];
    }
    if (base + 1 < sizes.size()) {
        // The tail's glow is added back into this area of the base level, so it must be done
        // before the climb below reads that level.
        const Area baseArea = quarterOnTop ? top[1] : Area{0, 0, sizes[base].first, sizes[base].second};
        ok &= drawTail(sizes, base, *textures[base], baseArea, context);
    }
    // Back up the plain chain, each level added onto the next larger one's own content.
    for (size_t k = chainEnd; k-- > 0;) {
        // With chainEnd 3, level 3 is drawn onto 2, 2 onto 1 and 1 onto 0. Each level returns to
        // the pool once it has been read, and the top target remains for the final pass. With the
        // quarter-size level on top, chainEnd is 0 and the loop does nothing.
        engine::RenderTarget* target = textures[k];
        textures[k] = nullptr;
        ok &= pass->draw(*current, *target, BoxUpPass, context);
        pool.release(current);
        textures[k + 1] = nullptr;
        current = target;
    }
    using Glow = engine::BloomPass::Glow;
    const Glow glow = debug ? Glow::Alone : copied ? Glow::Added : Glow::WithSource;
    pass->setSourceTex(&source);
    ok &= pass->drawGlow(*topTarget, top, destination, glow, context);
    // The source belongs to the caller, so the pass keeps its pointer only for the length of the
    // draw.
    pass->setSourceTex(nullptr);
    pool.release(topTarget);
    textures.fill(nullptr);
    // Later steps run even after one has failed, so the targets are still released; the failure is
    // handled only here, by copying the source over whatever was drawn.
    if (!ok) context.copy(source, destination);
}

// Relies on render having obtained the pass through material(), as it uses bloom directly.
bool BloomEffect::drawTail(const std::vector<std::pair<int, int>>& sizes, size_t base,
                           engine::RenderTarget& baseTarget, const Area& baseArea,
                           engine::ImageEffectContext& context) {
    std::pair<int, int> atlasSize;
    const auto areas = TailAreas(sizes, base, atlasSize);
    engine::RenderTarget* atlas = context.pool().get(atlasSize.first, atlasSize.second, false);
    for (size_t i = base + 1; i < sizes.size(); ++i) textures[i] = atlas;
    bool ok = bloom->drawTail(baseTarget, baseArea, *atlas, areas, context);
    // Adds the tail levels back onto the base they were made from; after this the atlas is no
    // longer needed and can be released.
    ok &= bloom->addTail(*atlas, areas, baseTarget, baseArea, context);
    context.pool().release(atlas);
    for (size_t i = base + 1; i < sizes.size(); ++i) textures[i] = nullptr;
    return ok;
}

// iterations is registered without a range; clampedIterations limits it at drawing time.
TIPTOE_TYPE(BloomEffect) {
    t.base<engine::ImageEffect>()
        .field("bloomShader", &BloomEffect::bloomShader)
        .field("intensity", &BloomEffect::intensity)
        .range(0, 100)
        .field("iterations", &BloomEffect::iterations)
        .field("threshold", &BloomEffect::threshold)
        .range(0, 100)
        .field("softThreshold", &BloomEffect::softThreshold)
        .range(0, 1)
        .field("debug", &BloomEffect::debug);
}
