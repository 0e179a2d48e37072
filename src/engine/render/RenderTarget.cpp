#include "engine/render/RenderTarget.h"

#include <epoxy/gl.h>

namespace engine {

RenderTarget::RenderTarget(int width, int height, bool withDepth) : framebuffer_(width, height) {
    colour_ = framebuffer_.attachTexture(GL_COLOR_ATTACHMENT0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    if (withDepth) framebuffer_.attachDepthBuffer();
    valid_ = framebuffer_.complete();
}

}  // namespace engine
