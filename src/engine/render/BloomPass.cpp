#include "engine/render/BloomPass.h"

#include <epoxy/gl.h>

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
    if (pass < 0 || pass >= kPassCount || broken_) return nullptr;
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
    Shader* s = program(pass);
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

}  // namespace engine
