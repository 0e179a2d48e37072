/*
 * Owns a GL framebuffer object and the textures and depth buffer attached to it, all of one size.
 * The object is made first, attachments are added one by one, and complete() then tells whether
 * the set can be drawn into. Most methods change the caller's GL bindings and do not put them
 * back.
 */
#include "engine/render/Framebuffer.h"

#include <epoxy/gl.h>

#include "engine/render/GlContext.h"

namespace engine {

Framebuffer::Framebuffer(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &fbo_);
}

// The window variant holds only zeros and no textures, so nothing is deleted for it.
Framebuffer::~Framebuffer() {
    if (!GlContext::current()) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (!textures_.empty()) glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
}

unsigned Framebuffer::attachTexture(unsigned attachment, int internalFormat, unsigned format,
                                    unsigned type) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    textures_.push_back(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null data reserves storage only; the contents are undefined until something is drawn or
    // cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width_, height_, 0, format, type, nullptr);
    // GL's default minifying filter expects mipmaps, and with this single level the texture would
    // be incomplete and unreadable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
    return texture;
}

void Framebuffer::attachDepthBuffer() {
    // A second call keeps the buffer already attached.
    if (depthBuffer_) return;
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthBuffer_);
}

void Framebuffer::dropColour() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    GLenum none = GL_NONE;
    // Draw and read buffers are state of the bound framebuffer, so the bind above has to come
    // first.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

bool Framebuffer::complete() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves the window's framebuffer bound, so bind() is needed before drawing here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void Framebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void Framebuffer::blitColourTo(unsigned destination) const {
    // Reading and drawing are bound apart, and stay so afterwards: later draws land in the
    // destination.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

}  // namespace engine
