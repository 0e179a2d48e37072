#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

namespace engine {

RenderTarget::RenderTarget(int width, int height, bool withDepth) : framebuffer_(width, height) {
    colour_ = framebuffer_.attachTexture(GL_COLOR_ATTACHMENT0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    if (withDepth) framebuffer_.attachDepthBuffer();
    // Asked after everything is attached; callers check valid(), as the constructor does not throw
    // for an incomplete framebuffer.
    valid_ = framebuffer_.complete();
}

// Attaches nothing, so colour_ stays 0.
RenderTarget::RenderTarget(int width, int height, Framebuffer::Window)
    : framebuffer_(width, height, Framebuffer::Window{}), valid_(true), window_(true) {}

std::unique_ptr<RenderTarget> RenderTarget::window(int width, int height) {
    // The queries below read the bound framebuffer, and 0 is the window's. It stays bound on
    // return.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Sizes are asked only of attachments there are (asking of none is an error).
    auto size = [](GLenum attachment, GLenum what) {
        // Bits stay 0 for a missing attachment, which then fails the comparisons below.
        GLint type = GL_NONE, bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &bits);
        return bits;
    };
    const bool fits = size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                      size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                      size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                      size(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) >= 24 &&
                      size(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) >= 8;
    if (!fits || width <= 0 || height <= 0) return nullptr;
    // Plain new, because make_unique cannot reach the private constructor.
    return std::unique_ptr<RenderTarget>(
        new RenderTarget(width, height, Framebuffer::Window{}));
}

}  // namespace engine
