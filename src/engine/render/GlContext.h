#pragma once
// Whether an OpenGL context is current on this thread. Drawing code and every
// object that owns GL names checks it, so a headless run never calls into GL and
// names are only deleted while their context still exists.
namespace engine {

class GlContext {
  public:
    static bool current();
    // The current context's handle (nullptr when none), to notice a new context.
    static void* handle();
    // While suppressed, current() answers false: objects made in a context that
    // has since gone are freed without touching GL.
    static void setSuppressed(bool suppressed);
    // Drains the GL error queue; returns the first error's name, or nullptr.
    static const char* takeError();
    // Whether the current context draws on the CPU (Mesa's llvmpipe or softpipe,
    // SwiftShader): its rasteriser threads start on what has been flushed to them.
    static bool softwareRasteriser();
};

}  // namespace engine
