#include "engine/render/BloomPass.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/ImageEffectContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/services/Log.h"

namespace engine {

namespace {
constexpr int kBoxUpPass = 2, kApplyPass = 3;
}  // namespace

std::unique_ptr<BloomPass> BloomPass::create(const std::string& shader, std::string& error) {
    if (shader != kShaderName) {
        error = "no bloom shader is called \"" + shader + "\" (there is \"" + kShaderName + "\")";
        return nullptr;
    }
    return std::unique_ptr<BloomPass>(new BloomPass());
}

BloomPass::~BloomPass() = default;

Shader* BloomPass::program(int pass) {
    if (pass < 0 || pass >= kProgramCount || broken_) return nullptr;
    std::unique_ptr<Shader>& slot = programs_[size_t(pass)];
    if (!slot) {
        std::string error;
        slot = Shader::build("bloom pass " + std::to_string(pass), shaders::kPassVert,
                             shaders::kBloomFrag, error,
                             "#define PASS " + std::to_string(pass) + "\n");
        if (!slot) {
            Log::error("bloom is off: " + error);
            broken_ = true;
            return nullptr;
        }
        slot->use();
        slot->set("uSourceTex", 1);
    }
    return slot.get();
}

bool BloomPass::draw(const RenderTarget& source, RenderTarget& destination, int pass,
                     ImageEffectContext& context) {
    Shader* s = pass < kPassCount ? program(pass) : nullptr;
    if (!s) return false;
    s->use();
    s->set("uFilter", Rgba{filter_[0], filter_[1], filter_[2], filter_[3]});
    s->set("uIntensity", intensity_);
    if (pass == kApplyPass) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sourceTex_ ? sourceTex_->colourTexture() : 0);
        glBindSampler(1, 0);
    }
    context.draw(source, destination, *s, pass == kBoxUpPass);
    if (pass == kApplyPass) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    return true;
}

bool BloomPass::addGlow(const RenderTarget& glow, RenderTarget& destination,
                        ImageEffectContext& context) {
    Shader* s = program(kAddGlowProgram);
    if (!s) return false;
    s->use();
    s->set("uIntensity", intensity_);
    context.draw(glow, destination, *s, true);
    return true;
}

bool BloomPass::drawTail(const RenderTarget& base, RenderTarget& atlas,
                         const std::vector<Area>& levels, ImageEffectContext& context) {
    Shader* s = program(kTailDownProgram);
    if (!s) return false;
    for (size_t j = 0; j < levels.size() && j < size_t(kMaxTailLevels); ++j) {
        s->use();
        s->set("uTaps", 2 << j);  // taps a side, each the mean of 2 x 2 texels
        s->set("uStep", Vec2{float(base.width()) / float(levels[j][2]),
                             float(base.height()) / float(levels[j][3])});
        const int area[4] = {levels[j][0], levels[j][1], levels[j][2], levels[j][3]};
        context.drawArea(base, atlas, *s, area);
    }
    return true;
}

bool BloomPass::addTail(const RenderTarget& atlas, const std::vector<Area>& levels,
                        RenderTarget& base, ImageEffectContext& context) {
    Shader* s = program(kTailUpProgram);
    if (!s) return false;
    const size_t n = std::min(levels.size(), size_t(kMaxTailLevels));
    std::array<float, 4 * kMaxTailLevels> rects{};
    for (size_t j = 0; j < n; ++j)
        for (size_t c = 0; c < 4; ++c) rects[4 * j + c] = float(levels[j][c]);
    s->use();
    glUniform4fv(s->location("uRects"), GLsizei(n), rects.data());
    s->set("uLevels", int(n));
    context.draw(atlas, base, *s, true);
    return true;
}

}  // namespace engine
