/*
 * Answers questions about the GL context current on the calling thread: whether there is one,
 * whether it draws on the CPU, and which error it has recorded. A process-wide switch can make it
 * appear absent, which destructors that test current() take as a reason to skip their GL calls.
 */
#include "engine/render/GlContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <string_view>

namespace engine {

namespace {
bool g_suppressed = false;
}

bool GlContext::current() {
    return !g_suppressed && SDL_GL_GetCurrentContext() != nullptr;
}
void* GlContext::handle() {
    // Ignores the suppression switch, unlike current().
    return SDL_GL_GetCurrentContext();
}
void GlContext::setSuppressed(bool suppressed) {
    g_suppressed = suppressed;
}

bool GlContext::softwareRasteriser() {
    if (!current()) return false;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // GL returns null when the query fails, and a string_view must not be built from that.
    if (!renderer) return false;
    const std::string_view name(renderer);
    for (std::string_view cpu : {"llvmpipe", "softpipe", "SwiftShader"})
        if (name.find(cpu) != std::string_view::npos) return true;
    return false;
}

const char* GlContext::takeError() {
    const char* first = nullptr;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        // Goes on reading after the first error, since GL can hold several and a leftover would be
        // blamed on later calls.
        if (first) continue;
        switch (e) {
            case GL_INVALID_ENUM:
                first = "GL_INVALID_ENUM";
                break;
            case GL_INVALID_VALUE:
                first = "GL_INVALID_VALUE";
                break;
            case GL_INVALID_OPERATION:
                first = "GL_INVALID_OPERATION";
                break;
            case GL_INVALID_FRAMEBUFFER_OPERATION:
                first = "GL_INVALID_FRAMEBUFFER_OPERATION";
                break;
            case GL_OUT_OF_MEMORY:
                first = "GL_OUT_OF_MEMORY";
                break;
            default:
                first = "GL error";
                break;
        }
    }
    return first;
}

}  // namespace engine
