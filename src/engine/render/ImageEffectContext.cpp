/*
 * Runs full-screen passes from one render target into another or into the window. An effect
 * fetches a program with shader(), sets its own uniforms, then calls draw() or drawArea(), which
 * share bindPass() for the GL state and drawTriangle() for the geometry. The state a pass sets
 * stays set afterwards, apart from additive blending, which is switched off again.
 */
#include "engine/render/ImageEffectContext.h"

#include <epoxy/gl.h>

#include "engine/render/GlContext.h"
#include "engine/render/ShaderSources.h"
#include "engine/services/Log.h"

namespace engine {

ImageEffectContext::~ImageEffectContext() {
    if (vao_ && GlContext::current()) glDeleteVertexArrays(1, &vao_);
}

Shader* ImageEffectContext::shader(const std::string& name, const char* fragmentSource) {
    // The name alone is the key: a second call with the same name and another source gets the
    // first program.
    if (auto it = shaders_.find(name); it != shaders_.end()) {
        it->second->use();
        return it->second.get();
    }
    // A failed build is remembered, so it is compiled and logged once rather than every frame.
    if (failed_.count(name)) return nullptr;
    std::string error;
    auto s = Shader::build(name, shaders::kPassVert, fragmentSource, error);
    if (!s) {
        Log::error("image effect shader " + error);
        failed_[name] = true;
        return nullptr;
    }
    Shader* raw = s.get();
    shaders_[name] = std::move(s);
    raw->use();
    return raw;
}

void ImageEffectContext::draw(const RenderTarget& source, RenderTarget& destination, Shader& shader,
                              bool additive) {
    bindPass(source, destination, shader, additive);
    drawTriangle();
    if (additive) glDisable(GL_BLEND);
}

void ImageEffectContext::drawArea(const RenderTarget& source, RenderTarget& destination,
                                  Shader& shader, const int (&area)[4], bool additive) {
    bindPass(source, destination, shader, additive);
    // Comes after bindPass() so that nothing in there can override it. The viewport squeezes the
    // whole pass into the area; it does not cut a piece out of a full-size one.
    glViewport(area[0], area[1], area[2], area[3]);
    drawTriangle();
    if (additive) glDisable(GL_BLEND);
}

void ImageEffectContext::bindPass(const RenderTarget& source, RenderTarget& destination,
                                  Shader& shader, bool additive) {
    if (!vao_) glGenVertexArrays(1, &vao_);
    destination.bind();
    glDisable(GL_DEPTH_TEST);
    if (additive) {
        glEnable(GL_BLEND);
        // Source and destination are summed unscaled: 0.25 already there plus 0.5 from the pass
        // gives 0.75.
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    shader.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colourTexture());
    // A sampler object left on unit 0 would override the source texture's own filtering and
    // wrapping.
    glBindSampler(0, 0);
    shader.set("uSource", 0);
    shader.set("uTexel", Vec2{1.0f / float(source.width()), 1.0f / float(source.height())});
}

void ImageEffectContext::drawTriangle() {
    // No attribute is set up in this vertex array; it is bound because a core profile draws
    // nothing without one.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void ImageEffectContext::copy(const RenderTarget& source, RenderTarget& destination) {
    // If the shader failed to build, the destination is left as it was.
    if (Shader* s = shader("copy", shaders::kCopyFrag)) draw(source, destination, *s);
}

bool ImageEffectContext::copyToWindow(const RenderTarget& source) {
    Shader* s = shader("window copy", shaders::kWindowFrag);
    // False tells the caller that nothing was drawn and no GL state was touched by the pass.
    if (!s) return false;
    if (!vao_) glGenVertexArrays(1, &vao_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, source.width(), source.height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colourTexture());
    glBindSampler(0, 0);
    s->set("uSource", 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return true;
}

}  // namespace engine
