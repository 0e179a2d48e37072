/*
 * Draws each frame from registered meshes, cameras, lights and particle bursts. draw() readies the
 * GL state and the frame picture, collects the meshes once, renders shadows, runs the cameras by
 * depth, paints the canvases on top and shows the result. All GL objects live in Gpu, which
 * belongs to one context and is rebuilt when the context changes. A failure that would repeat sets
 * broken_, after which ensureGpu() refuses and draw() returns early. The frame can be read back
 * only if it was drawn into a picture and not straight into the window.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/services/ReplaceFile.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTargets.h"
#include "engine/render/CanvasPainter.h"
#include "engine/render/DrawItem.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/ImageEffectContext.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPass.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OutlinePass.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/TextureCache.h"

namespace engine {

// ------------------------------------------------------------------ GL state

// Everything made in one GL context: the passes, caches and the frame picture.
struct Renderer::Gpu {
    // The handle these objects were made under; a different current handle marks them all as
    // stale.
    void* context = nullptr;
    MeshPass meshes;
    OutlinePass outlines;
    ShadowPass shadows;
    ParticlePass particles;
    InstanceBatcher batcher;
    CanvasPainter canvas;
    GpuMeshCache meshCache;
    TextureCache textures;
    RenderTargetPool pool;
    CameraTargets cameraTargets;  // what cameras with a target size draw into
    // Built from the pool, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    std::unique_ptr<ImageEffectContext> effects;
    std::unique_ptr<RenderTarget> frame;
    unsigned clampSampler = 0;    // canvas pictures
    std::vector<DrawItem> items;  // this frame's mesh renderers
    bool windowUnfit = false;     // the window lacks the picture's depth or stencil

    Gpu() : effects(std::make_unique<ImageEffectContext>(pool)) {}
    ~Gpu() {
        if (clampSampler && GlContext::current()) glDeleteSamplers(1, &clampSampler);
    }
    void build() {
        // The passes build their shaders when first needed: a first frame of canvases
        // alone compiles the canvas shader only.
        meshes.init();
        batcher.init();
        batcher.setSplitPasses(GlContext::softwareRasteriser());
        glGenSamplers(1, &clampSampler);
        glSamplerParameteri(clampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(clampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering from mixing in texels of the opposite edge, which would
        // show as thin lines at picture borders.
        glSamplerParameteri(clampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(clampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
};

// ------------------------------------------------------------------ registers

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Names made in a context that is no longer current are simply forgotten.
    bool stale = gpu_ && gpu_->context != GlContext::handle();
    // GL names are plain numbers, and the same ones may be in use in the current context, so the
    // old objects must not issue deletes there.
    if (stale) GlContext::setSuppressed(true);
    gpu_.reset();
    if (stale) GlContext::setSuppressed(false);
}

// Ignores null and repeated registration, so an object is not drawn twice. Registration order is
// kept and settles ties between cameras and between lights.
template <typename T>
static void addUnique(std::vector<T*>& v, T* p) {
    if (p && std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}

void Renderer::add(MeshRenderer* r) {
    addUnique(meshRenderers_, r);
}
void Renderer::remove(MeshRenderer* r) {
    std::erase(meshRenderers_, r);
}
void Renderer::add(Camera* c) {
    addUnique(cameras_, c);
}
void Renderer::remove(Camera* c) {
    std::erase(cameras_, c);
}
void Renderer::add(Light* l) {
    addUnique(lights_, l);
}
void Renderer::remove(Light* l) {
    std::erase(lights_, l);
}
void Renderer::add(ParticleBurst* p) {
    addUnique(bursts_, p);
}
void Renderer::remove(ParticleBurst* p) {
    std::erase(bursts_, p);
}

// The first active camera with the main name or tag wins at once, whatever its depth. Otherwise
// the lowest depth wins: 2, 0 and 1 give the camera at 0, and the earlier registered one on a tie.
// Cameras that draw to a texture do not count. Null if none is left.
Camera* Renderer::mainCamera() const {
    Camera* lowest = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled() || c->drawsToTexture()) continue;
        if (c->entity().name() == Camera::kMainCameraName || c->entity().tag() == "MainCamera") return c;
        if (!lowest || c->depth < lowest->depth) lowest = c;
    }
    return lowest;
}

// The brightest active light, the first registered one among equals; null if there is none.
Light* Renderer::mainLight() const {
    Light* best = nullptr;
    for (Light* l : lights_)
        if (l->isActiveAndEnabled() && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

// Null until the first draw has made the GL state, and again after releaseGpu().
RenderTargetPool* Renderer::targetPool() {
    return gpu_ ? &gpu_->pool : nullptr;
}

void Renderer::onAnimation(float dt) {
    // Goes over a copy, since a register change made during advance() would invalidate iterators
    // into bursts_.
    for (ParticleBurst* p : std::vector<ParticleBurst*>(bursts_)) p->advance(dt);
}

void Renderer::onSceneLoaded(Scene& scene) {
    std::vector<std::string> errors;
    // Read over fresh defaults each time, so nothing carries over from the scene before.
    settings_ = RenderSettings::fromYaml(SceneLoader::settings(scene.name()),
                                         "scenes/" + scene.name() + ".yaml", errors);
    for (const std::string& e : errors) Log::warn(e);
}

// Unlike the destructor, this also counts having no current context as stale. readFrame() refuses
// until the next frame is drawn.
void Renderer::releaseGpu() {
    bool stale = gpu_ && (!GlContext::current() || gpu_->context != GlContext::handle());
    if (stale) GlContext::setSuppressed(true);
    gpu_.reset();
    if (stale) GlContext::setSuppressed(false);
    hasFrame_ = false;
}

void Renderer::onDraw() {
    if (GlContext::current()) draw();
}

// ------------------------------------------------------------------ set-up

bool Renderer::ensureGpu() {
    if (broken_) return false;
    void* ctx = GlContext::handle();
    if (gpu_ && gpu_->context != ctx) {
        // A new context: everything made in the old one is gone with it.
        GlContext::setSuppressed(true);
        gpu_.reset();
        GlContext::setSuppressed(false);
    }
    if (gpu_) return true;
    auto g = std::make_unique<Gpu>();
    g->context = ctx;
    g->build();
    // Handed over only once build() is done, so gpu_ does not point to half-built state if
    // something throws.
    gpu_ = std::move(g);
    return true;
}

// The frame picture at the window's size, or the window itself when the frame
// need not be kept and the window has what the picture would have.
bool Renderer::ensureFrame(int w, int h) {
    Gpu& g = *gpu_;
    // A kept frame must be an off-screen picture; otherwise the window is preferred. windowUnfit
    // records that the window was refused at this size, without which the picture would be thrown
    // away and made again each frame.
    if (g.frame && g.frame->width() == w && g.frame->height() == h &&
        (frameKept_ ? !g.frame->isWindow() : g.frame->isWindow() || g.windowUnfit))
        return true;
    // Released first, so that the old and new pictures need not fit in memory together.
    g.frame.reset();
    if (!frameKept_) {
        g.frame = RenderTarget::window(w, h);
        g.windowUnfit = !g.frame;
        if (g.frame) return true;
    }
    g.frame = std::make_unique<RenderTarget>(w, h, true);
    if (g.frame->valid()) return true;
    Log::error("drawing is off: the frame picture could not be made (" + std::to_string(w) + " x " +
               std::to_string(h) + ")");
    g.frame.reset();
    broken_ = true;
    return false;
}

// ------------------------------------------------------------------ per frame

void Renderer::stopDrawing(const std::string& error) {
    // Only the first reason is logged; later failures usually follow from it.
    if (!broken_) Log::error("drawing is off: " + error);
    broken_ = true;
}

void Renderer::prepareItems() {
    Gpu& g = *gpu_;
    // Cleared but not freed, so its capacity serves the next frame.
    g.items.clear();
    g.items.reserve(meshRenderers_.size());
    for (MeshRenderer* mr : meshRenderers_) {
        if (!mr->isActiveAndEnabled()) continue;
        // A renderer for which no item can be made is left out of this frame.
        if (auto item = DrawItem::of(*mr, mr->transform().worldMatrix(), g.meshCache, g.textures))
            g.items.push_back(*item);
    }
}

std::vector<Camera*> Renderer::camerasByDepth() const {
    std::vector<Camera*> cams;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Lower depths draw first, so higher ones end up on top. The stable sort keeps cameras of
    // equal depth in registration order from frame to frame.
    std::stable_sort(cams.begin(), cams.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cams;
}

void Renderer::clearFor(const Camera& camera) {
    // glClear obeys the depth mask, so depth would not be cleared if an earlier pass had left
    // depth writes off.
    glDepthMask(GL_TRUE);
    switch (camera.clearMode) {
        case CameraClear::Sky:
        case CameraClear::Colour: {
            Rgba c =
                camera.clearMode == CameraClear::Sky ? settings_.clearColour : camera.clearColour;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours drawn by earlier cameras but drops their depth, so this camera's
        // meshes cover them.
        case CameraClear::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
}

// A camera draws into the frame, or with image effects into a pooled picture
// that the effects carry into the frame.
void Renderer::renderCamera(Camera& camera, Light* light) {
    Gpu& g = *gpu_;
    if (camera.drawsToTexture()) {
        renderToTexture(camera, light);
        return;
    }
    RenderTarget& frame = *g.frame;
    std::vector<ImageEffect*> effects;
    for (ImageEffect* e : camera.entity().getComponents<ImageEffect>())
        if (e->isActiveAndEnabled()) effects.push_back(e);
    RenderTarget* target = effects.empty() ? &frame : g.pool.get(frame.width(), frame.height());
    target->bind();
    if (target != &frame &&
        (camera.clearMode == CameraClear::Depth || camera.clearMode == CameraClear::Nothing)) {
        // The overlay's effects see what is already in the frame.
        frame.copyTo(*target);
        // A framebuffer blit can change the bindings, so the target is bound again before it is
        // cleared and drawn into.
        target->bind();
    }
    clearFor(camera);
    std::string error;
    if (!g.meshes.draw(g.items, camera, light, g.shadows, settings_, g.batcher,
                       g.textures.white(), stats_, error))
        return stopDrawing(error);
    g.outlines.draw(g.items, camera, g.batcher, stats_);
    int quads = 0;
    if (!bursts_.empty()) {
        // Initialised only once a burst is registered, which spares scenes without particles the
        // shader build.
        if (!g.particles.init(error)) return stopDrawing(error);
        quads = g.particles.draw(bursts_, camera, settings_);
    }
    stats_.particles += quads;
    if (quads) ++stats_.drawCalls;

    // Each effect reads the picture before it and writes the next, the last one into the frame. A
    // source is released once read, so a camera holds at most two pooled pictures here: with three
    // effects, the first picture is free again when the second effect has run. Without effects the
    // loop does not run and the frame is already final.
    RenderTarget* source = target;
    for (size_t i = 0; i < effects.size(); ++i) {
        bool last = i + 1 == effects.size();
        RenderTarget* dest = last ? &frame : g.pool.get(frame.width(), frame.height());
        effects[i]->render(*source, *dest, *g.effects);
        g.pool.release(source);
        source = dest;
    }
}

// A camera with a target size draws its meshes and particles into its own
// picture (no image effects), which canvas images show later in the frame.
void Renderer::renderToTexture(Camera& camera, Light* light) {
    Gpu& g = *gpu_;
    RenderTarget* target = g.cameraTargets.targetFor(camera.targetTexture());
    if (!target) return;
    target->bind();
    clearFor(camera);
    std::string error;
    if (!g.meshes.draw(g.items, camera, light, g.shadows, settings_, g.batcher,
                       g.textures.white(), stats_, error)) {
        Log::error("drawing is off: " + error);
        broken_ = true;
    }
    stats_.particles += g.particles.draw(bursts_, camera, settings_);
    ++stats_.cameraTextures;
}

void Renderer::drawCanvases(int w, int h) {
    if (!canvasSource || !World::hasCurrent()) return;
    Gpu& g = *gpu_;
    // The list is a member reused between frames, so last frame's quads must go before the source
    // fills it.
    canvasList_.clear();
    canvasSource(World::current(), canvasList_);
    // Leaving here before init() means the canvas shader is not built until there is something to
    // show.
    if (canvasList_.quads.empty()) return;
    std::string error;
    if (!g.canvas.init(error)) return stopDrawing(error);
    stats_.canvasDraws =
        g.canvas.draw(canvasList_, w, h, g.textures, g.clampSampler, &g.cameraTargets);
    stats_.drawCalls += stats_.canvasDraws;
}

void Renderer::draw() {
    if (!GlContext::current()) return;
    const int w = Screen::width, h = Screen::height;
    if (w <= 0 || h <= 0 || !ensureGpu()) return;
    // Reset only past the checks above, so a call that returns there leaves the last frame's
    // numbers standing.
    stats_ = {};
    if (!ensureFrame(w, h)) return;
    Gpu& g = *gpu_;
    // An enabled scissor test would cut off both the clears and the drawing.
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
    // Collected once, then shared by the shadow pass and all cameras.
    prepareItems();

    std::vector<Camera*> cams = camerasByDepth();
    Light* light = mainLight();
    std::string error;
    // Runs once per frame for the main camera, before any camera draws, because the mesh pass of
    // each camera is given its result. The main camera and light may be null.
    if (!g.shadows.render(g.items, mainCamera(), light, settings_, g.batcher, stats_, error)) {
        stopDrawing(error);
        return;
    }

    // The clear below needs the frame bound; each screen camera binds its own target again.
    g.frame->bind();
    // Also true for an empty camera list. With no camera to clear the frame, the canvases would
    // otherwise be drawn over old contents.
    if (std::none_of(cams.begin(), cams.end(), [](Camera* c) { return !c->drawsToTexture(); })) {
        glClearColor(settings_.clearColour.r, settings_.clearColour.g, settings_.clearColour.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cams) renderCamera(*c, light);

    // The last camera may have left its own texture or a pooled picture bound. Canvases come after
    // all cameras, so they can show the camera textures made in this frame.
    g.frame->bind();
    drawCanvases(w, h);

    // Show the frame in the window.
    if (!g.frame->isWindow() && !g.effects->copyToWindow(*g.frame)) g.frame->copyToWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The pool and caches count age in drawn frames, so each needs exactly one call per completed
    // frame.
    g.pool.endFrame();
    g.cameraTargets.endFrame();
    g.meshCache.endFrame();
    g.textures.endFrame();
    hasFrame_ = true;
    // An error is taken every frame, but only the first three are logged, so a recurring one does
    // not flood the log.
    if (const char* err = GlContext::takeError()) {
        static int reported = 0;
        if (reported++ < 3) Log::warn(std::string("drawing reported ") + err);
    }
}

// ------------------------------------------------------------------ the frame picture

bool Renderer::readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    // On false the outputs are left untouched. A frame drawn straight into the window has no
    // picture to read from.
    if (!hasFrame_ || !gpu_ || !gpu_->frame || gpu_->frame->isWindow() || !GlContext::current())
        return false;
    width = gpu_->frame->width();
    height = gpu_->frame->height();
    // The cast comes first so the product is computed in size_t and not in int.
    std::vector<std::uint8_t> raw(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->frame->framebuffer());
    // With 1, rows lie tightly packed at width x 4 bytes, as the row copy below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    // GL returns the bottom row first, while image files start at the top. For height 3, rows 0, 1
    // and 2 are taken from 2, 1 and 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    // Blending can leave any alpha in the frame; 255 makes the saved picture opaque. Alpha is
    // every fourth byte, starting at index 3.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::saveScreenshot(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!readFrame(px, w, h)) {
        error = gpu_ && gpu_->frame && gpu_->frame->isWindow()
                    ? "frames are drawn straight into the window in this run and not kept"
                    : "no frame has been drawn (screenshots need a window)";
        return false;
    }
    std::string png;
    // Captures nothing, so it converts to the plain function pointer the encoder expects; the
    // string arrives through the context argument.
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    // Stands if encoding fails, as replaceFile() is then not called; otherwise replaceFile() is
    // given the same string for its own reason.
    std::string why = "the picture cannot be encoded";
    if (!stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4) ||
        !replaceFile(path, png, why)) {
        error = "cannot write screenshot \"" + path + "\": " + why;
        return false;
    }
    return true;
}

}  // namespace engine
