#include "effects/BloomEffect.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/math/Mathf.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/BloomPass.h"
#include "engine/render/ImageEffectContext.h"
#include "engine/render/RenderTarget.h"

std::array<float, 4> BloomEffect::Filter(float threshold, float softThreshold) {
    const float knee = threshold * softThreshold;
    return {threshold, threshold - knee, 2 * knee, 0.25f / (knee + 0.00001f)};
}

std::vector<std::pair<int, int>> BloomEffect::LevelSizes(int width, int height, int levels) {
    int w = width / 2, h = height / 2;
    std::vector<std::pair<int, int>> sizes{{w, h}};
    while (int(sizes.size()) < levels && h >= 4) {
        w /= 2;
        h /= 2;
        sizes.emplace_back(w, h);
    }
    return sizes;
}

size_t BloomEffect::TailBase(const std::vector<std::pair<int, int>>& sizes) {
    for (size_t i = 0; i + 2 < sizes.size(); ++i)
        if (sizes[i].first * sizes[i].second <= kTailPixels) return i;
    return sizes.empty() ? 0 : sizes.size() - 1;
}

std::vector<std::array<int, 4>> BloomEffect::TailAreas(
    const std::vector<std::pair<int, int>>& sizes, size_t base, std::pair<int, int>& atlasSize) {
    std::vector<std::array<int, 4>> areas;
    atlasSize = {0, 0};
    int x = 0;
    for (size_t i = base + 1; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        areas.push_back({x, 0, w, h});
        atlasSize = {x + w, std::max(atlasSize.second, h)};
        x += (w + kTailColumn - 1) / kTailColumn * kTailColumn;
    }
    return areas;
}

int BloomEffect::clampedIterations() {
    if (iterations >= 1 && iterations <= kSlots) return iterations;
    iterationsReport_.warn([&] {
        return "BloomEffect on \"" + entity().name() + "\": iterations " +
               std::to_string(iterations) + " is outside 1.." + std::to_string(kSlots) +
               "; using " + std::to_string(std::clamp(iterations, 1, kSlots));
    });
    return std::clamp(iterations, 1, kSlots);
}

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
    if (!pass || w < 1 || h < 1) {
        context.copy(source, destination);
        return;
    }
    pass->setFilter(Filter(threshold, softThreshold));
    pass->setIntensity(engine::Mathf::gammaToLinear(intensity));
    engine::RenderTargetPool& pool = context.pool();
    const auto sizes = LevelSizes(source.width(), source.height(), clampedIterations());

    // A picture of the same size is copied now, before the chain reads it, and the
    // glow added onto the copy last: cheaper than reading both in the final pass.
    const bool copied =
        !debug && source.width() == destination.width() && source.height() == destination.height();
    if (copied) source.copyTo(destination);
    // Down the chain: the thresholded half-size level, then ever smaller ones.
    bool ok = true;
    textures[0] = pool.get(sizes[0].first, sizes[0].second, false);
    ok &= pass->draw(source, *textures[0], BoxDownPrefilterPass, context);
    engine::RenderTarget* current = textures[0];
    const size_t base = TailBase(sizes);
    for (size_t i = 1; i <= base; ++i) {
        textures[i] = pool.get(sizes[i].first, sizes[i].second, false);
        ok &= pass->draw(*current, *textures[i], BoxDownPass, context);
        current = textures[i];
    }
    if (base + 1 < sizes.size()) ok &= drawTail(sizes, base, context);
    // Back up, each level added onto the next larger one's own content.
    for (size_t k = base; k-- > 0;) {
        engine::RenderTarget* target = textures[k];
        textures[k] = nullptr;
        ok &= pass->draw(*current, *target, BoxUpPass, context);
        pool.release(current);
        textures[k + 1] = nullptr;
        current = target;
    }
    if (debug) {
        ok &= pass->draw(*current, destination, DebugBloomPass, context);
    } else if (copied) {
        ok &= pass->addGlow(*current, destination, context);
    } else {
        pass->setSourceTex(&source);
        ok &= pass->draw(*current, destination, ApplyBloomPass, context);
        pass->setSourceTex(nullptr);
    }
    pool.release(current);
    textures.fill(nullptr);
    if (!ok) context.copy(source, destination);
}

bool BloomEffect::drawTail(const std::vector<std::pair<int, int>>& sizes, size_t base,
                           engine::ImageEffectContext& context) {
    std::pair<int, int> atlasSize;
    const auto areas = TailAreas(sizes, base, atlasSize);
    engine::RenderTarget* atlas = context.pool().get(atlasSize.first, atlasSize.second, false);
    for (size_t i = base + 1; i < sizes.size(); ++i) textures[i] = atlas;
    bool ok = bloom->drawTail(*textures[base], *atlas, areas, context);
    ok &= bloom->addTail(*atlas, areas, *textures[base], context);
    context.pool().release(atlas);
    for (size_t i = base + 1; i < sizes.size(); ++i) textures[i] = nullptr;
    return ok;
}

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
