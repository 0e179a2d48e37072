/*
 * Draws the steps of a bloom effect with OpenGL, using one shader source compiled on demand for
 * each pass and variant. draw() runs a single numbered pass from one target to another, while the
 * other methods work with rectangles inside targets. drawTop fills the areas that drawGlow reads,
 * and drawTail makes the levels that addTail draws back over the base area. Each drawing method
 * returns false when a program it needs is unavailable.
 */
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
constexpr int kPrefilterPass = 0, kBoxUpPass = 2, kApplyPass = 3;
}  // namespace

std::unique_ptr<BloomPass> BloomPass::create(const std::string& shader, std::string& error) {
    if (shader != kShaderName) {
        error = "no bloom shader is called \"" + shader + "\" (there is \"" + kShaderName + "\")";
        return nullptr;
    }
    return std::unique_ptr<BloomPass>(new BloomPass());
}

// Defined where Shader is a complete type, as the unique_ptrs in programs_ need in order to delete
// their programs.
BloomPass::~BloomPass() = default;

// Builds a program at its first use and caches it by pass and variant. One failed build sets
// broken_, after which every request returns null, even for programs already built, so the error
// is logged once and not on every frame.
Shader* BloomPass::program(int pass, int variant) {
    if (pass < 0 || pass > kTopGlowProgram || broken_) return nullptr;
    std::unique_ptr<Shader>& slot = programs_[{pass, variant}];
    if (!slot) {
        std::string error;
        slot = Shader::build(
            "bloom pass " + std::to_string(pass) + "." + std::to_string(variant), shaders::kPassVert,
            shaders::kBloomFrag, error,
            "#define PASS " + std::to_string(pass) + "\n#define VARIANT " + std::to_string(variant) +
                "\n");
        if (!slot) {
            Log::error("bloom is off: " + error);
            broken_ = true;
            return nullptr;
        }
        slot->use();
        // A program keeps its uniform values, so this is set once; later draws only have to bind
        // the source texture to unit 1.
        slot->set("uSourceTex", 1);
    }
    return slot.get();
}

bool BloomPass::draw(const RenderTarget& source, RenderTarget& destination, int pass,
                     ImageEffectContext& context) {
    // Numbers from kPassCount up belong to the methods below, which set other uniforms; program()
    // turns away negative ones.
    Shader* s = pass < kPassCount ? program(pass) : nullptr;
    if (!s) return false;
    s->use();
    s->set("uFilter", Rgba{filter_[0], filter_[1], filter_[2], filter_[3]});
    s->set("uIntensity", intensity_);
    if (pass == kApplyPass) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sourceTex_ ? sourceTex_->colourTexture() : 0);
        // Removes any sampler object from unit 1, which would override the texture's own filtering
        // and wrapping.
        glBindSampler(1, 0);
    }
    context.draw(source, destination, *s, pass == kBoxUpPass);
    if (pass == kApplyPass) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Leaves unit 0 active, so later texture binds do not land on unit 1.
        glActiveTexture(GL_TEXTURE0);
    }
    return true;
}

namespace {
void setArea(Shader& s, const char* uniform, const BloomPass::Area& area) {
    s.set(uniform, Rgba{float(area[0]), float(area[1]), float(area[2]), float(area[3])});
}
}  // namespace

bool BloomPass::drawTop(const RenderTarget& source, RenderTarget& top, const Area& half,
                        const Area* quarter, ImageEffectContext& context) {
    // Both programs are fetched before anything is drawn, so a failed build leaves top untouched.
    // Building also makes the new program current, which is why use() comes after both fetches.
    Shader* halfProgram = program(kPrefilterPass);
    Shader* quarterProgram = quarter ? program(kTopQuarterProgram) : nullptr;
    if (!halfProgram || (quarter && !quarterProgram)) return false;
    const Rgba filter{filter_[0], filter_[1], filter_[2], filter_[3]};
    halfProgram->use();
    halfProgram->set("uFilter", filter);
    context.drawArea(source, top, *halfProgram, {half[0], half[1], half[2], half[3]});
    if (quarter) {
        const Area& q = *quarter;
        quarterProgram->use();
        quarterProgram->set("uFilter", filter);
        context.drawArea(source, top, *quarterProgram, {q[0], q[1], q[2], q[3]});
    }
    // Hands the queued commands to the driver now, without waiting for them to finish.
    glFlush();
    return true;
}

bool BloomPass::drawGlow(const RenderTarget& top, const std::vector<Area>& areas,
                         RenderTarget& destination, Glow glow, ImageEffectContext& context) {
    const bool withSource = glow == Glow::WithSource;
    const bool quarter = areas.size() > 1;
    // The variant is two bits: 1 for a second area and 2 for the source texture, so two areas with
    // the source give variant 3. Areas past the second are ignored, and an empty list returns
    // false.
    Shader* s = areas.empty() ? nullptr
                              : program(kTopGlowProgram, (quarter ? 1 : 0) + (withSource ? 2 : 0));
    if (!s) return false;
    s->use();
    s->set("uIntensity", intensity_);
    setArea(*s, "uTop[0]", areas[0]);
    if (quarter) setArea(*s, "uTop[1]", areas[1]);
    if (withSource) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sourceTex_ ? sourceTex_->colourTexture() : 0);
        glBindSampler(1, 0);
    }
    context.draw(top, destination, *s, glow == Glow::Added);
    if (withSource) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    return true;
}

bool BloomPass::drawTail(const RenderTarget& baseTarget, const Area& base, RenderTarget& atlas,
                         const std::vector<Area>& levels, ImageEffectContext& context) {
    // Levels past kMaxTailLevels are skipped, and an empty list succeeds without drawing. If a
    // program fails partway, the levels before it have already been drawn.
    for (size_t j = 0; j < levels.size() && j < size_t(kMaxTailLevels); ++j) {
        Shader* s = program(kTailDownProgram, 2 << j);  // taps a side, each 2 x 2 texels
        if (!s) return false;
        s->use();
        setArea(*s, "uBase", base);
        // Base size over level size on each axis: a base 64 wide and a level 16 wide give a step
        // of 4. A level's size must not be zero.
        s->set("uStep", Vec2{float(base[2]) / float(levels[j][2]),
                             float(base[3]) / float(levels[j][3])});
        const int area[4] = {levels[j][0], levels[j][1], levels[j][2], levels[j][3]};
        context.drawArea(baseTarget, atlas, *s, area);
    }
    return true;
}

bool BloomPass::addTail(const RenderTarget& atlas, const std::vector<Area>& levels,
                        RenderTarget& baseTarget, const Area& base, ImageEffectContext& context) {
    const size_t n = std::min(levels.size(), size_t(kMaxTailLevels));
    // The variant is the number of levels, so each count has its own program. Unlike drawTail, no
    // levels means false.
    Shader* s = n ? program(kTailUpProgram, int(n)) : nullptr;
    if (!s) return false;
    std::array<float, 4 * kMaxTailLevels> rects{};
    // Packs four floats per level, so level 1 fills entries 4 to 7; glUniform4fv then uploads just
    // the first n groups to the program made current by use().
    for (size_t j = 0; j < n; ++j)
        for (size_t c = 0; c < 4; ++c) rects[4 * j + c] = float(levels[j][c]);
    s->use();
    glUniform4fv(s->location("uRects"), GLsizei(n), rects.data());
    context.drawArea(atlas, baseTarget, *s, {base[0], base[1], base[2], base[3]}, true);
    return true;
}

}  // namespace engine
